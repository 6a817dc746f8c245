/*
 * Walks the report in progress into a table, renders that as one CSV text in memory and puts it on
 * disk under a time-stamped name. Export_Report runs the chain: the source's exportRows, then
 * freeName, Export_Document and Export_WriteFile, and a failed walk or write ends in the message
 * box. The shared state holds the optional fixed time that now() prefers to the clock, and the
 * last file name, set once a write has succeeded.
 */
#include "output/export.h"

#include <algorithm>
#include <chrono>

#include "corpus/file_access.h"
#include "output/csv.h"
#include "output/report.h"
#include "platform/codepage.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"

namespace {

ExportState state;

// Bytes that one write takes.
constexpr std::size_t writeChunk = 32768;

std::string utf8Of(std::string_view cp437Text) { return cp437ToUtf8(cp437Text, true); }

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::tm now() {
  if (state.fixedTime) return *state.fixedTime;
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  if (const std::tm* p = std::localtime(&t)) local = *p;
  return local;
}

std::string temporaryName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".$$$";
}

// A name of the start directory that no file has yet.
std::string freeName(const std::string& base, const std::string& name, const std::tm& time) {
  const std::string dir = programState().startDir.str();
  std::string file = dir + Export_FileName(base, name, time);
  for (int n = 2; File_Exists(file) && n < 1000; ++n) {
    file = dir + Export_FileName(base, name, time);
    // The suffix goes before the four characters of ".csv", giving "-0907-2.csv"; the name is
    // rebuilt on each turn, so suffixes don't pile up.
    file.insert(file.size() - 4, "-" + std::to_string(n));
  }
  return file;
}

}  // namespace

ExportState& exportState() { return state; }
void resetExport() { state = ExportState{}; }

std::string Export_Document(const ExportTable& table) {
  std::string out(csvByteOrderMark);
  const auto row = [&](const std::vector<std::string>& fields) {
    std::vector<std::string> utf8;
    utf8.reserve(fields.size());
    // Converted before csvRow, which expects UTF-8.
    for (const std::string& f : fields) utf8.push_back(utf8Of(f));
    out += csvRow(utf8);
  };
  row(table.header);
  for (const auto& fields : table.rows) row(fields);
  return out;
}

std::string Export_FileName(std::string_view base, std::string_view name, const std::tm& time) {
  // tm_year counts from 1900 and tm_mon from 0, so 126, 0, 5 at 9:07 gives "20260105-0907".
  return std::string(base) + "-" + std::string(name) + "-" + std::to_string(time.tm_year + 1900) +
         twoDigits(time.tm_mon + 1) + twoDigits(time.tm_mday) + "-" + twoDigits(time.tm_hour) + twoDigits(time.tm_min) +
         ".csv";
}

bool Export_WriteFile(const std::string& name, std::string_view bytes) {
  const std::string temporary = temporaryName(name);
  FileHandle handle = 0;
  if (!File_CreateText(temporary, handle)) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    // The count is passed in 16 bits, so a chunk must stay below 65536.
    const std::size_t n = std::min(bytes.size(), writeChunk);
    std::uint16_t written = 0;
    ok = File_Write(handle, bytes.data(), static_cast<std::uint16_t>(n), written);
    bytes.remove_prefix(n);
  }
  // File_Close stands first so that the handle is closed even after a failed write.
  ok = File_Close(handle) && ok;
  if (ok) ok = File_Rename(temporary, name);
  // A removal that succeeds leaves the code of the failure to be reported.
  if (!ok) File_Delete(temporary);
  return ok;
}

void Export_Report() {
  ProgramState& ps = programState();
  const ReportSource& source = reportState().source;
  if (source.exportRows == nullptr) return;
  // Saved before opOk is forced to true for the walk, and put back after the message box, so the
  // report resumes with its own flags.
  const bool stop = ps.stopRequested, back = ps.backToMenu, ok = ps.opOk, ended = ps.endReached;
  ps.opOk = true;
  ExportTable table;
  std::string said;
  if (!source.exportRows(table)) {
    said = File_ErrorMessage(File_LastError());
  } else {
    const std::string file = freeName(ps.corpusBase.str(), table.name, now());
    if (!Export_WriteFile(file, Export_Document(table))) {
      said = File_ErrorMessage(File_LastError());
    } else {
      state.lastFile = file;
      said = cp437("Résultats exportés dans ") + file;
    }
  }
  messageBox(said);
  ps.stopRequested = stop;
  ps.backToMenu = back;
  ps.opOk = ok;
  ps.endReached = ended;
}
