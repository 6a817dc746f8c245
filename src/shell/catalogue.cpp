// The catalogue, the corpus menu and the part table.
#include "shell/catalogue.h"

#include <string>
#include <string_view>
#include <vector>

#include "corpus/file_access.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "platform/video.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace {
// Closes a text file read by lines; a failed read, open or close is shown
// with its DOS text. After a failed read the file is still closed, once the
// error it gave has been shown.
void finishReading(bool opened, const LineReader& reader) {
  ProgramState& s = programState();
  if (s.opOk) {
    // opOk ends true only when both the reading and the close succeeded. In the other branch the
    // result of the close is ignored, since opOk is already false and must stay so.
    s.opOk = File_Close(reader.handle);
    if (!s.opOk) File_ReportError();
  } else {
    File_ReportError();
    if (opened) File_Close(reader.handle);
  }
}
}  // namespace

bool catalogueExists() { return File_Exists(programState().dataDir.str() + "CATAL.DAT"); }

void readCatalogue() {
  ProgramState& s = programState();
  s.corpusCount = 0;
  for (CatalogueEntry& entry : s.catalogue) entry = CatalogueEntry{};
  if (!catalogueExists()) {
    s.opOk = false;
    return;
  }
  LineReader reader;
  const bool opened = File_OpenText(s.dataDir.str() + "CATAL.DAT", reader);
  s.opOk = opened;
  std::string line;
  while (s.opOk && !reader.atEnd && s.corpusCount < maxCorpora) {
    // The count rises before the lines are read, so a failed read can leave a counted entry
    // without a name. Callers must test opOk before they use the table, whose slots run from 1.
    CatalogueEntry& entry = s.catalogue[++s.corpusCount];
    s.opOk = File_ReadLine(reader, line);
    if (!s.opOk) break;
    entry.baseName = line;
    if (reader.atEnd) break;  // a last pair without its title line
    s.opOk = File_ReadLine(reader, line);
    if (s.opOk) entry.title = line;
  }
  finishReading(opened, reader);
}

std::vector<CatalogueFault> catalogueLineFaults() {
  ProgramState& s = programState();
  std::vector<CatalogueFault> faults;
  // The file is read again with the same pairing of lines as in readCatalogue, so the entry number
  // of a fault is also the index of that corpus in the catalogue table.
  const std::string name = s.dataDir.str() + "CATAL.DAT";
  LineReader reader;
  if (!File_OpenText(name, reader)) return faults;
  std::string line, title;
  for (int entry = 1; entry <= maxCorpora && !reader.atEnd; ++entry) {
    if (!File_ReadLine(reader, line)) break;
    title.clear();
    // A name line that ends the file has no title to read, and a title that cannot be read ends
    // the search too. Either way the name is still judged before the loop stops.
    const bool lastLine = reader.atEnd || !File_ReadLine(reader, title);
    const std::string number = std::to_string(2 * entry - 1);
    std::string why;
    // The form of the name is judged before the disk is asked, so File_Exists is reached only with
    // a name of 1 to 8 characters without a path separator. One fault at most is kept for an
    // entry.
    if (line.empty() && title.empty()) {
      // Blank lines name nothing: the blank lines that end a file, or the
      // empty line the reader gives after a file that fills its last buffer.
      faults.push_back({entry, std::string()});
    } else if (line.empty()) {
      why = cp437("La ligne ") + number + cp437(" de CATAL.DAT est vide, à la place du nom du corpus « ") + title +
            cp437(" ».");
    } else if (line.size() > 8) {
      why = cp437("La ligne ") + number + cp437(" de CATAL.DAT, « ") + line +
            cp437(" », n'est pas un nom de corpus : il a plus de 8 caractères.");
    } else if (line.find_first_of("/\\:") != std::string::npos) {
      why = cp437("La ligne ") + number + cp437(" de CATAL.DAT, « ") + line +
            cp437(" », n'est pas un nom de corpus : il contient un séparateur de chemin.");
    } else if (!File_Exists(s.dataDir.str() + line + ".TLM")) {
      why = cp437("La ligne ") + number + cp437(" de CATAL.DAT nomme le corpus « ") + line + cp437(" », dont le texte ") +
            line + cp437(".TLM n'est pas à côté du programme.");
    }
    if (!why.empty()) faults.push_back({entry, why + cp437(" Ce corpus n'est pas proposé.")});
    if (lastLine) break;
  }
  File_Close(reader.handle);
  return faults;
}

bool dropFaultyCorpora() {
  ProgramState& s = programState();
  const std::vector<CatalogueFault> faults = catalogueLineFaults();
  if (faults.empty()) return true;
  bool shown = false;
  for (const CatalogueFault& f : faults) {
    // A blank pair shows nothing, but its fault still takes the entry out below.
    if (f.message.empty()) continue;
    messageBox(f.message);
    shown = true;
  }
  int kept = 0;
  std::size_t next = 0;
  for (int i = 1; i <= s.corpusCount; ++i) {
    // Faults come in rising entry order, so one pass over both lists is enough, and kept never
    // passes i, so nothing is overwritten before it is read. With 4 corpora and a fault on entry
    // 2, entries 1, 3 and 4 land in slots 1, 2 and 3, and slot 4 is cleared.
    if (next < faults.size() && faults[next].entry == i) {
      ++next;
      continue;
    }
    s.catalogue[++kept] = s.catalogue[i];
  }
  for (int i = kept + 1; i <= maxCorpora; ++i) s.catalogue[i] = CatalogueEntry{};
  s.corpusCount = static_cast<std::uint8_t>(kept);
  if (kept == 0 && !shown) messageBox(cp437("Le fichier CATAL.DAT ne nomme aucun corpus."));
  s.backToMenu = false;
  return kept > 0;
}

void chooseCorpus() {
  ProgramState& s = programState();
  s.opOk = true;
  const int count = s.corpusCount;
  if (count <= 1) {
    s.corpusIndex = 1;
  } else {
    // Centres the menu by its length: 2 corpora give top 12 and a box from row 10 to 17, 16
    // corpora give top 5 and a box from row 3 to 24.
    const int top = (26 - count) / 2;
    selectZone(1);
    s.pageTitle = "CHOIX DU CORPUS";
    drawHeader();
    clearRows(2, s.clearToRow);
    s.clearToRow = 25;
    drawBox(8, top - 2, 72, count + top + 3, s.screenColours.frameAttr, 2);
    // Titles go to the screen as they are: a control byte shows as its glyph.
    for (int i = 1; i <= count; ++i) Video_PutString(20, top + i - 1, s.catalogue[i].title, Screen_Attr());
    Video_PutString(20, top + count, "Retour au Dos", Screen_Attr());
    Screen_GotoXY(12, count + top + 2);
    // The menu opens on the earlier choice when it is still one of the count + 1 entries, the last
    // being the return to DOS.
    const int start = (s.corpusIndex >= 1 && s.corpusIndex <= count + 1) ? s.corpusIndex : 1;
    s.corpusIndex = static_cast<std::uint8_t>(menuSelect(start, 10, top, count + 1));
    if (s.corpusIndex == count + 1) {
      // corpusBase and headerTitle keep their earlier values here and corpusIndex is count + 1,
      // which is no corpus, so the caller must look at opOk first.
      s.opOk = false;
      return;
    }
  }
  s.corpusBase = s.catalogue[s.corpusIndex].baseName.view();
  s.headerTitle = s.catalogue[s.corpusIndex].title.view();
}

void readPartTable() {
  ProgramState& s = programState();
  const std::string name = corpusFileName("PAR");
  s.partTableMissing = !File_Exists(name);
  if (s.partTableMissing) {
    s.opOk = false;
    return;
  }
  s.partCount = 0;
  s.partKey.clear();
  LineReader reader;
  const bool opened = File_OpenText(name, reader);
  s.opOk = opened;
  std::string line;
  // Lines after the twelfth part are not read: the table has 12 slots.
  while (s.opOk && !reader.atEnd && s.partCount < maxParts) {
    s.opOk = File_ReadLine(reader, line);
    // A failed read also passes through this continue; the loop condition then finds opOk false
    // and stops.
    if (!s.opOk || line.empty()) continue;
    PartEntry& part = s.partTable[++s.partCount];
    const PartLine fields = splitPartLine(line);
    part.partName = fields.name;
    part.partLabel = fields.label;
    part.partValue = fields.value;
    // One key serves the whole table: it comes from the first part, and the keys of later lines
    // are ignored.
    if (s.partCount == 1) s.partKey = fields.key;
  }
  // Done even after a failed read, so that no part of an earlier corpus stays behind the new ones.
  for (int k = s.partCount + 1; k <= maxParts; ++k) s.partTable[k] = PartEntry{};
  finishReading(opened, reader);
  s.partColumnWidth = partColumnWidth(s.partCount);
}
