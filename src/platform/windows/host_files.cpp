// Win32 file handles behind DOS-like handles, names found whatever their case
// and accents, paths with backslashes.
#include "platform/host_files.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/codepage.h"
#include "platform/host_names.h"
#include "platform/startup.h"
#include "wide.h"

namespace {

// Gives the program small numbered file handles backed by Win32 ones. Create and open resolve the
// DOS name to a path that exists on the disk, open it, and let attach store the handle in a slot;
// read, write, seek and close then find it again through slotOf. Failing file operations go
// through fail, which keeps a DOS error code in the shared state, and a later success does not
// clear that code.
struct HostSlot {
  // INVALID_HANDLE_VALUE marks a free slot. CreateFileW returns the same value on failure, so its
  // result is checked before attach.
  HANDLE handle = INVALID_HANDLE_VALUE;
  HostAccess access = HostAccess::read;
};

// The handle table and the last error: the only state of the host files.
struct HostFilesState {
  std::array<HostSlot, hostMaxHandles> slots{};
  std::uint8_t lastError = 0;
};
HostFilesState state;

// Returns false so that a caller can record the error and leave in one statement. The operation
// matters for errors such as ERROR_IO_DEVICE, which has one code for reading and another for
// writing.
bool fail(DWORD hostError, HostOperation operation = HostOperation::other) {
  state.lastError = hostDosError(static_cast<int>(hostError), operation);
  return false;
}
// To be called right after the failing Win32 call, since another call may replace the value
// GetLastError gives.
bool failLast(HostOperation operation = HostOperation::other) { return fail(GetLastError(), operation); }

// Null for a number outside the table as well as for a free slot; callers turn both into
// ERROR_INVALID_HANDLE.
HostSlot* slotOf(std::uint8_t handle) {
  if (handle < hostFirstHandle || handle >= hostFirstHandle + hostMaxHandles) return nullptr;
  HostSlot& slot = state.slots[handle - hostFirstHandle];
  return slot.handle != INVALID_HANDLE_VALUE ? &slot : nullptr;
}

// Gives h a handle; closes it and fails with code 4 when the table is full.
bool attach(HANDLE h, HostAccess access, std::uint8_t& handle) {
  // The lowest free slot is taken: with slots 0 and 1 busy, the handle is hostFirstHandle + 2.
  for (std::size_t i = 0; i < state.slots.size(); ++i) {
    if (state.slots[i].handle == INVALID_HANDLE_VALUE) {
      state.slots[i] = HostSlot{h, access};
      handle = static_cast<std::uint8_t>(hostFirstHandle + i);
      return true;
    }
  }
  CloseHandle(h);
  return fail(ERROR_TOO_MANY_OPEN_FILES);
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool pathExists(const std::string& path) {
  return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Length of the part of path that names a root rather than a directory
// entry: "C:\", "C:", "\\server\share\", "\" or nothing.
std::size_t rootLength(const std::string& path) {
  // "C:\DATA" gives 3, while "C:DATA", relative to the current directory of the drive, gives 2.
  if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    std::size_t i = 2;
    // One pass for the server, one for the share, each stepping over the separator that follows:
    // in "\\srv\pub\a", i goes from 2 to 6, then to 10, where "a" starts.
    for (int part = 0; part < 2 && i < path.size(); ++part) {
      while (i < path.size() && !isSeparator(path[i])) ++i;
      if (i < path.size()) ++i;
    }
    return i;
  }
  return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

// The entry of directory dir (empty: the current one; otherwise ending with
// a separator or a drive colon) whose name matches component (UTF-8) without
// regard to case or accents; the smallest such name when several match.
bool findInDirectory(const std::string& dir, const std::string& component, std::string& found) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(widen(dir + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  const std::string wanted = cp437(component);
  bool any = false;
  // FindFirstFileW has already filled the first entry, so it is examined before FindNextFileW is
  // called.
  do {
    const std::string name = narrow(entry.cFileName);
    if (name == "." || name == "..") continue;
    // Taking the smallest name makes the choice independent of the listing order: of "ÉTÉ.TXT" and
    // "ETE.TXT", the second wins because E sorts before the UTF-8 bytes of É. The test of any
    // keeps an old value of found out of the comparison.
    if (sameHostName(cp437(name), wanted) && (!any || name < found)) {
      found = name;
      any = true;
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return any;
}

// The sharing flags let a file be opened again, renamed or deleted while a handle is held. With
// null security attributes the handle is not inherited by a command started for the printer.
HANDLE openHandle(const std::string& path, DWORD access, DWORD disposition, DWORD attributes) {
  return CreateFileW(widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, disposition, attributes, nullptr);
}

}  // namespace

std::string Host_ResolveName(std::string_view name) {
  std::string path = cp437ToUtf8(name, true);
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.empty() || pathExists(path)) return path;

  // The root length keeps a drive or share name from being looked up as a directory entry.
  return resolveHostPath(path, rootLength(path), '\\', HostDirectoryLookup{pathExists, findInDirectory});
}

bool Host_Create(std::string_view name, bool readOnly, std::uint8_t& handle) {
  const std::string path = Host_ResolveName(name);
  // CREATE_ALWAYS empties a file that exists. The read-only attribute affects later opens; this
  // handle can still write.
  const HANDLE h = openHandle(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS,
                              readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE) return failLast();
  return attach(h, HostAccess::readWrite, handle);
}

bool Host_Open(std::string_view name, HostAccess access, std::uint8_t& handle) {
  DWORD rights;
  switch (access) {
    case HostAccess::read: rights = GENERIC_READ; break;
    case HostAccess::write: rights = GENERIC_WRITE; break;
    case HostAccess::readWrite: rights = GENERIC_READ | GENERIC_WRITE; break;
    default: state.lastError = 12; return false;  // invalid access code
  }
  const std::string path = Host_ResolveName(name);
  // Without backup semantics a directory does not open: access denied, as on DOS.
  const HANDLE h = openHandle(path, rights, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE) return failLast();
  return attach(h, access, handle);
}

bool Host_Close(std::uint8_t handle) {
  HostSlot* slot = slotOf(handle);
  if (slot == nullptr) return fail(ERROR_INVALID_HANDLE);
  const HANDLE h = slot->handle;
  const bool written = slot->access != HostAccess::read;
  // The slot is freed before anything can fail, so the number is reusable whatever the outcome and
  // a second close is refused.
  slot->handle = INVALID_HANDLE_VALUE;
  // What was written must be on the disk before the program says it is kept.
  // Devices and pipes, which cannot be flushed, answer that they cannot.
  bool ok = true;
  DWORD error = 0;
  if (written && !FlushFileBuffers(h)) {
    error = GetLastError();
    ok = error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED;
  }
  // A flush error is kept in preference to a close error, as it came first.
  if (!CloseHandle(h) && ok) {
    ok = false;
    error = GetLastError();
  }
  return ok || fail(error, HostOperation::write);
}

bool Host_Read(std::uint8_t handle, void* buffer, std::size_t count, std::size_t& bytesRead) {
  bytesRead = 0;
  HostSlot* slot = slotOf(handle);
  if (slot == nullptr) return fail(ERROR_INVALID_HANDLE);
  if (slot->access == HostAccess::write) return fail(ERROR_ACCESS_DENIED);
  auto* out = static_cast<unsigned char*>(buffer);
  // ReadFile may return less than asked, so the loop goes on until count or the end of the file.
  // Requests are capped at 1 GiB to fit a DWORD: 2.5 GiB takes at least three calls.
  while (bytesRead < count) {
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - bytesRead, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(slot->handle, out + bytesRead, ask, &got, nullptr)) {
      const DWORD error = GetLastError();
      // The end of a file or pipe is a success with bytesRead below count.
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      return fail(error, HostOperation::read);
    }
    if (got == 0) break;
    bytesRead += got;
  }
  return true;
}

bool Host_Write(std::uint8_t handle, const void* buffer, std::size_t count, std::size_t& written) {
  written = 0;
  HostSlot* slot = slotOf(handle);
  if (slot == nullptr) return fail(ERROR_INVALID_HANDLE);
  if (slot->access == HostAccess::read) return fail(ERROR_ACCESS_DENIED);
  const auto* in = static_cast<const unsigned char*>(buffer);
  while (written < count) {
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - written, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(slot->handle, in + written, ask, &put, nullptr)) return failLast(HostOperation::write);
    // A write that takes nothing would never end: the medium is full.
    if (put == 0) return fail(ERROR_DISK_FULL, HostOperation::write);
    written += put;
  }
  return true;
}

bool Host_Seek(std::uint8_t handle, std::int64_t offset, int origin, std::int64_t& newPosition) {
  newPosition = 0;
  HostSlot* slot = slotOf(handle);
  if (slot == nullptr) return fail(ERROR_INVALID_HANDLE);
  // 99 is only a local mark for an origin other than 0, 1 or 2.
  const DWORD method = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : origin == 2 ? FILE_END : 99;
  if (method == 99) return fail(ERROR_INVALID_PARAMETER);
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER at;
  if (!SetFilePointerEx(slot->handle, distance, &at, method)) return failLast();
  newPosition = at.QuadPart;
  return true;
}

bool Host_Exists(std::string_view name) {
  if (name.empty()) return fail(ERROR_FILE_NOT_FOUND);
  // A name that is not found leaves its error (2, or 3 for a missing
  // directory) for the report that follows.
  if (GetFileAttributesW(widen(Host_ResolveName(name)).c_str()) == INVALID_FILE_ATTRIBUTES) return failLast();
  return true;
}

// Unlike Host_Exists, leaves the last error untouched.
bool Host_IsDirectory(std::string_view name) {
  if (name.empty()) return false;
  const DWORD attributes = GetFileAttributesW(widen(Host_ResolveName(name)).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Host_Rename(std::string_view from, std::string_view to) {
  const std::string source = Host_ResolveName(from);
  const std::string target = Host_ResolveName(to);
  // An existing target file is replaced. Copying is not allowed, so a file moved to another volume
  // fails with code 17.
  if (!MoveFileExW(widen(source).c_str(), widen(target).c_str(), MOVEFILE_REPLACE_EXISTING)) return failLast();
  return true;
}

bool Host_Remove(std::string_view name) {
  if (!DeleteFileW(widen(Host_ResolveName(name)).c_str())) return failLast();
  return true;
}

bool Host_FreeSpace(std::string_view dir, std::int64_t& bytes) {
  bytes = 0;
  std::string path = dir.empty() ? std::string() : Host_ResolveName(dir);
  // GetDiskFreeSpaceExW requires the trailing backslash for a network share; a null path means the
  // current disk.
  if (!path.empty() && !isSeparator(path.back())) path += '\\';
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExW(path.empty() ? nullptr : widen(path).c_str(), &available, nullptr, nullptr))
    return failLast();
  bytes = static_cast<std::int64_t>(available.QuadPart);
  return true;
}

std::uint8_t Host_LastError() { return state.lastError; }
// The printer port reports its failures here too, so both share one last error.
void Host_SetLastError(std::uint8_t code) { state.lastError = code; }

std::string Host_ExecutableDir() {
  std::string path = Platform_ExecutablePath();
  while (!path.empty() && !isSeparator(path.back())) path.pop_back();
  // The final separator is kept, so a file name can be appended directly.
  return path;
}

// Closes without the flush Host_Close makes, and forgets the last error.
void resetHostFiles() {
  for (HostSlot& slot : state.slots) {
    if (slot.handle != INVALID_HANDLE_VALUE) CloseHandle(slot.handle);
    slot = HostSlot{};
  }
  state.lastError = 0;
}

int Host_OpenCount() {
  return static_cast<int>(std::count_if(state.slots.begin(), state.slots.end(),
                                        [](const HostSlot& s) { return s.handle != INVALID_HANDLE_VALUE; }));
}
