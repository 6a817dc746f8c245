/*
 * Parses the bytes of a part table in one forward pass: a line is cut off, split into fields and
 * checked, and its part is appended. A part with a bad field is still appended, while a line
 * without its separators is skipped, so one run reports as many faults as it can. Success is
 * judged by the growth of faultCount, so the caller may pass findings that already hold others.
 */
#include "part_table.h"

#include <cstdint>

#include "format/table_lines.h"

namespace {

void checkWidth(const std::string& field, std::size_t width, const char* what, const std::string& file,
                std::int64_t line, PrepFaults& faults) {
  if (field.size() > width)
    addFault(faults, file, line, 0,
             std::string(what) + " de " + std::to_string(field.size()) + " caractères (" +
                 std::to_string(width) + " au plus)");
}

}  // namespace

bool readPartTable(std::string_view bytes, const std::string& file, PrepPartTable& table,
                   PrepFaults& faults) {
  const std::size_t before = faults.faultCount;
  table = PrepPartTable{};
  std::int64_t lineNo = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    // A line ends at CR LF, LF CR, or either alone.
    std::size_t next = end;
    if (next < bytes.size()) {
      const char first = bytes[next++];
      if (next < bytes.size() && (bytes[next] == '\r' || bytes[next] == '\n') && bytes[next] != first) ++next;
    }
    pos = next;
    ++lineNo;
    if (line.empty()) continue;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Without the unsigned cast, bytes from 0x80 up could be negative and pass for control
      // characters.
      const auto c = static_cast<unsigned char>(line[i]);
      if (c < 0x20 || c == 0x7F) {
        addFault(faults, file, lineNo, static_cast<std::int64_t>(i + 1),
                 "caractère de contrôle dans la table des parties");
        break;
      }
    }
    // A thirteenth non-empty line ends the reading, whether or not it is well formed.
    if (table.parts.size() == prepMaxParts) {
      addFault(faults, file, lineNo, 0, "plus de 12 parties : le programme n'en lit que 12");
      break;
    }
    const PartLine fields = splitPartLine(line);
    if (!fields.bothSlashes) {
      addFault(faults, file, lineNo, 0, "ligne sans ses deux « / » (nom/étiquette/clé=valeur)");
      continue;
    }
    if (!fields.hasEquals) {
      addFault(faults, file, lineNo, 0, "ligne sans « = » entre la clé et la valeur de la partie");
      continue;
    }
    PrepPart part;
    part.name = std::string(fields.name);
    part.label = std::string(fields.label);
    part.value = std::string(fields.value);
    const std::string key(fields.key);
    checkWidth(part.name, 50, "nom de partie", file, lineNo, faults);
    checkWidth(part.label, 10, "étiquette de partie", file, lineNo, faults);
    checkWidth(part.value, 10, "valeur de partie", file, lineNo, faults);
    if (table.parts.empty()) {
      table.key = key;
      checkWidth(key, 5, "clé de partie", file, lineNo, faults);
      if (key.empty()) addFault(faults, file, lineNo, 0, "clé de partie vide");
    } else if (key != table.key) {
      addFault(faults, file, lineNo, 0,
               "clé « " + key + " » différente de celle de la première ligne (« " + table.key +
                   " ») : le programme ne lit que la première");
    }
    if (part.value.empty()) addFault(faults, file, lineNo, 0, "valeur de partie vide");
    // Empty values are left out: they have just been reported and would otherwise also match each
    // other.
    for (const auto& other : table.parts)
      if (other.value == part.value && !part.value.empty())
        addFault(faults, file, lineNo, 0,
                 "valeur « " + part.value + " » déjà donnée à la partie « " + other.name + " »");
    table.parts.push_back(std::move(part));
  }
  // A table of malformed lines already has its faults; this one is for a table without a single
  // non-empty line.
  if (table.parts.empty() && faults.faultCount == before)
    addFault(faults, file, 0, 0, "la table des parties ne décrit aucune partie");
  return faults.faultCount == before;
}
