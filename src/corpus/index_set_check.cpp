/*
 * Decides whether the prepared files of the current corpus still match their manifest, and stops
 * the entry when they do not. Corpus_IndexSetSound acts on the verdict of examine, which parses
 * the manifest and has measure read each listed file that exists through to its end. Both work on
 * the shared program state: examine clears opOk when a read fails, and the two stop flags are set
 * for every verdict but sound.
 */
#include "corpus/index_set_check.h"

#include <array>
#include <vector>

#include "corpus/file_access.h"
#include "format/index_set.h"
#include "platform/codepage.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"

namespace {

enum class Outcome { sound, differs, failed };

// Has to stay within 65535, the most that the 16-bit count of File_Read can hold.
constexpr std::uint16_t readPiece = 0xF000;

// Reads the whole of a small file; false when it cannot be read or is larger
// than limit.
bool readSmallFile(const std::string& name, std::size_t limit, std::string& bytes) {
  FileHandle handle = 0;
  if (!File_OpenRead(name, handle)) return false;
  bytes.clear();
  std::array<char, 1024> buffer{};
  bool ok = true;
  for (;;) {
    std::uint16_t got = 0;
    ok = File_Read(handle, buffer.data(), static_cast<std::uint16_t>(buffer.size()), got);
    if (!ok || got == 0) break;
    bytes.append(buffer.data(), got);
    if (bytes.size() > limit) break;
  }
  const bool closed = File_Close(handle);
  return ok && closed;
}

// The size and checksum of a file, read from its start.
bool measure(const std::string& name, std::uint64_t& size, std::uint64_t& checksum) {
  FileHandle handle = 0;
  if (!File_OpenRead(name, handle)) return false;
  // File_Size puts the position back where it was, so the reads below still start at the first
  // byte.
  size = static_cast<std::uint64_t>(File_Size(handle));
  bool ok = true;
  std::vector<std::uint8_t> buffer(readPiece);
  SetChecksum sum = checksumStart();
  for (;;) {
    std::uint16_t got = 0;
    ok = File_Read(handle, buffer.data(), readPiece, got);
    if (!ok || got == 0) break;
    checksumAdd(sum, buffer.data(), got);
  }
  checksum = checksumEnd(sum);
  // Reached after a failed read too, so the handle is given back on either path.
  const bool closed = File_Close(handle);
  return ok && closed;
}

Outcome examine() {
  ProgramState& s = programState();
  const std::string manifestName = corpusFileName(indexSetExtension);
  // Tested before the manifest itself: a leftover temporary one condemns the set even when a
  // complete manifest stands beside it.
  if (File_Exists(manifestName + std::string(buildTemporarySuffix))) return Outcome::differs;
  if (!File_Exists(manifestName)) return Outcome::sound;
  std::string text;
  if (!readSmallFile(manifestName, indexSetMaxBytes, text)) {
    s.opOk = false;
    return Outcome::failed;
  }
  IndexSet set;
  if (!parseIndexSet(text, set)) return Outcome::differs;
  for (const IndexSetFile& f : set.files) {
    const std::string name = corpusFileName(f.extension);
    // A missing file is the entry's to report, by its name.
    if (!File_Exists(name)) continue;
    std::uint64_t size = 0, checksum = 0;
    if (!measure(name, size, checksum)) {
      s.opOk = false;
      return Outcome::failed;
    }
    if (size != f.size || checksum != f.checksum) return Outcome::differs;
  }
  return Outcome::sound;
}

}  // namespace

bool Corpus_IndexSetSound() {
  ProgramState& s = programState();
  switch (examine()) {
    case Outcome::sound:
      return true;
    // No message box here: examine has already made opOk false, which leaves the report to the
    // caller.
    case Outcome::failed:
      s.stopRequested = true;
      s.backToMenu = true;
      return false;
    case Outcome::differs:
      break;
  }
  messageBox(cp437("Les index de ce corpus ne correspondent pas au texte : relancez sermota-prep build."));
  s.stopRequested = true;
  s.backToMenu = true;
  return false;
}
