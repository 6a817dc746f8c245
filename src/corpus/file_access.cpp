// The file primitives over DOS-like handles, the program's directory, corpus
// file names and the reports of failed file operations.
#include "corpus/file_access.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/host_files.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"

namespace {

// DOS attribute bits that File_Create cannot give a file.
constexpr std::uint8_t attrReadOnly = 0x01;
constexpr std::uint8_t attrVolumeOrDirectory = 0x18;

constexpr std::uint8_t errorAccessDenied = 5;
constexpr std::uint8_t errorInvalidAccess = 12;
constexpr std::uint8_t errorWriteFault = 29;

// A name as a message shows it: its last 78 characters at most, where the
// file's own name is.
std::string shownName(std::string_view name) {
  if (name.size() <= 78) return std::string(name);
  return "..." + std::string(name.substr(name.size() - 75));
}

}  // namespace

bool File_Create(std::string_view name, std::uint8_t attribute, FileHandle& handle) {
  if (attribute & attrVolumeOrDirectory) {
    Host_SetLastError(errorAccessDenied);
    return false;
  }
  return Host_Create(name, (attribute & attrReadOnly) != 0, handle);
}

bool File_Open(std::string_view name, std::uint8_t mode, FileHandle& handle) {
  const std::uint8_t access = mode & 0x07;
  if (access > 2) {
    Host_SetLastError(errorInvalidAccess);
    return false;
  }
  // Sharing modes (bits 4-6) have no meaning between the program and itself.
  return Host_Open(name, static_cast<HostAccess>(access), handle);
}

bool File_Close(FileHandle handle) { return Host_Close(handle); }

bool File_Read(FileHandle handle, void* buffer, std::uint16_t count, std::uint16_t& bytesRead) {
  std::size_t got = 0;
  const bool ok = Host_Read(handle, buffer, count, got);
  bytesRead = static_cast<std::uint16_t>(got);
  return ok;
}

bool File_Write(FileHandle handle, const void* buffer, std::uint16_t count, std::uint16_t& written) {
  std::size_t put = 0;
  const bool ok = Host_Write(handle, buffer, count, put);
  written = static_cast<std::uint16_t>(put);
  if (ok && put < count) {
    // A short write loses data: it is a failure, never a success.
    Host_SetLastError(errorWriteFault);
    return false;
  }
  return ok;
}

bool File_Seek(FileHandle handle, std::int64_t offset) {
  std::int64_t at = 0;
  return Host_Seek(handle, offset, 0, at);
}

bool File_Pos(FileHandle handle, std::int64_t& offset) { return Host_Seek(handle, 0, 1, offset); }

std::int64_t File_Size(FileHandle handle) {
  std::int64_t here = 0, end = 0;
  if (!File_Pos(handle, here) || !Host_Seek(handle, 0, 2, end)) return 0;
  File_Seek(handle, here);
  return end;
}

bool File_Exists(std::string_view name) { return Host_Exists(name); }

bool File_IsDirectory(std::string_view name) { return Host_IsDirectory(name); }

bool File_OpenRead(std::string_view name, FileHandle& handle) {
  return File_Open(name, openReadDenyWrite, handle);
}

bool File_ReadRecord(FileHandle handle, std::uint8_t (&record)[32], bool& atEnd) {
  std::uint16_t got = 0;
  const bool ok = File_Read(handle, record, sizeof record, got);
  // A short last record is completed with zeros rather than left stale.
  std::fill(record + got, record + sizeof record, std::uint8_t{0});
  atEnd = got == 0;
  return ok;
}

bool File_CreateText(std::string_view name, FileHandle& handle) {
  FileHandle created = 0;
  if (!File_Create(name, 0x20, created)) return false;
  if (!File_Close(created)) return false;
  return File_Open(name, openWriteDenyWrite, handle);
}

bool File_WriteLine(FileHandle handle, std::string_view text) {
  std::string bytes(text.substr(0, 0xFFFF - 2));
  bytes += "\x0A\x0D";
  std::uint16_t written = 0;
  return File_Write(handle, bytes.data(), static_cast<std::uint16_t>(bytes.size()), written);
}

bool File_Rename(std::string_view from, std::string_view to) { return Host_Rename(from, to); }

bool File_Delete(std::string_view name) { return Host_Remove(name); }

bool File_FreeSpace(std::string_view dir, std::int64_t& bytes) { return Host_FreeSpace(dir, bytes); }

std::uint8_t File_LastError() { return Host_LastError(); }

namespace {

// A message box about the file, then the entry stops.
void reportAbout(const std::string& text) {
  messageBox(text);
  programState().stopRequested = true;
  programState().backToMenu = true;
}

}  // namespace

void File_ReportError() { reportAbout(File_ErrorMessage(File_LastError())); }

void File_ReportMissing(std::string_view name) {
  reportAbout(cp437("Traitement impossible, le fichier ") + shownName(name) + cp437(" est introuvable."));
}

void File_ReportDamaged(std::string_view name) {
  reportAbout(cp437("Le fichier ") + shownName(name) + cp437(" est endommagé : relancez sermota-prep build."));
}

std::string File_ProgramDir() {
  // Beside the executable, or, for an installed program, in the installed
  // data directory; the executable's directory when neither has the catalogue.
  const std::string beside = cp437(Host_ExecutableDir());
  const std::uint8_t lastError = Host_LastError();
  std::string dir = beside;
  if (!Host_Exists(beside + "CATAL.DAT")) {
    const std::string installed = cp437(Host_InstalledDataDir());
    if (Host_Exists(installed + "CATAL.DAT")) dir = installed;
  }
  Host_SetLastError(lastError);
  return dir;
}

std::string corpusFileName(std::string_view extension) {
  const ProgramState& ps = programState();
  std::string name = ps.dataDir.str() + ps.corpusBase.str() + "." + std::string(extension);
  return name;
}

void resetFileAccess() { resetHostFiles(); }
