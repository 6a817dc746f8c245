// Host file descriptors behind DOS-like handles and case-insensitive names.
#include "platform/host_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/host_names.h"
#include "platform/startup.h"

namespace {

struct HostSlot {
  int fd = -1;
  HostAccess access = HostAccess::read;
};

// The handle table and the last error: the only state of the host files.
struct HostFilesState {
  std::array<HostSlot, hostMaxHandles> slots{};
  std::uint8_t lastError = 0;
};
HostFilesState state;

bool fail(int hostError, HostOperation operation = HostOperation::other) {
  state.lastError = hostDosError(hostError, operation);
  return false;
}

// A name that cannot be opened: DOS tells a missing file (2) from a missing
// directory on the way to it (3), where the host says ENOENT for both.
bool failName(const std::string& path, int hostError) {
  if (hostError == ENOENT) {
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
      struct stat st{};
      if (::stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(ENOTDIR);
    }
  }
  return fail(hostError);
}

HostSlot* slotOf(std::uint8_t handle) {
  if (handle < hostFirstHandle || handle >= hostFirstHandle + hostMaxHandles) return nullptr;
  HostSlot& slot = state.slots[handle - hostFirstHandle];
  return slot.fd >= 0 ? &slot : nullptr;
}

// Gives fd a handle; closes it and fails with code 4 when the table is full.
bool attach(int fd, HostAccess access, std::uint8_t& handle) {
  for (std::size_t i = 0; i < state.slots.size(); ++i) {
    if (state.slots[i].fd < 0) {
      state.slots[i] = HostSlot{fd, access};
      handle = static_cast<std::uint8_t>(hostFirstHandle + i);
      return true;
    }
  }
  ::close(fd);
  return fail(EMFILE);
}

bool pathExists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of directory dir whose name matches component (UTF-8) without
// regard to case; the smallest such name when several match, so that the
// choice does not depend on the order of the directory.
bool findInDirectory(const std::string& dir, const std::string& component, std::string& found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  const std::string wanted = cp437(component);
  bool any = false;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (sameHostName(cp437(name), wanted) && (!any || name < found)) {
      found = name;
      any = true;
    }
  }
  ::closedir(d);
  return any;
}

int retryOpen(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::string Host_ResolveName(std::string_view name) {
  std::string path = cp437ToUtf8(name, true);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || pathExists(path)) return path;

  return resolveHostPath(path, path[0] == '/' ? 1 : 0, '/', HostDirectoryLookup{pathExists, findInDirectory});
}

namespace {

// The program's files are regular files: a FIFO, a device or a socket of
// that name is refused as access denied (a FIFO would hang the open or the
// first read), and so is a directory. The open itself does not wait
// (O_NONBLOCK); a regular file then works as usual.
bool attachRegular(int fd, HostAccess access, std::uint8_t& handle) {
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(EACCES);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return attach(fd, access, handle);
}

// An open refused because nobody reads the FIFO is a FIFO refused.
bool failOpen(const std::string& path, int hostError) { return failName(path, hostError == ENXIO ? EACCES : hostError); }

}  // namespace

bool Host_Create(std::string_view name, bool readOnly, std::uint8_t& handle) {
  const std::string path = Host_ResolveName(name);
  struct stat st{};
  // Truncating is for regular files only: anything else of that name stays.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail(EACCES);
  const int fd = retryOpen(path, O_RDWR | O_CREAT | O_TRUNC | O_NONBLOCK, readOnly ? 0444 : 0666);
  if (fd < 0) return failOpen(path, errno);
  return attachRegular(fd, HostAccess::readWrite, handle);
}

bool Host_Open(std::string_view name, HostAccess access, std::uint8_t& handle) {
  int flags;
  switch (access) {
    case HostAccess::read: flags = O_RDONLY; break;
    case HostAccess::write: flags = O_WRONLY; break;
    case HostAccess::readWrite: flags = O_RDWR; break;
    default: state.lastError = 12; return false;  // invalid access code
  }
  const std::string path = Host_ResolveName(name);
  const int fd = retryOpen(path, flags | O_NONBLOCK, 0);
  if (fd < 0) return failOpen(path, errno);
  return attachRegular(fd, access, handle);
}

bool Host_Close(std::uint8_t handle) {
  HostSlot* slot = slotOf(handle);
  if (slot == nullptr) return fail(EBADF);
  const int fd = slot->fd;
  const bool written = slot->access != HostAccess::read;
  slot->fd = -1;
  // What was written must be on the disk before the program says it is kept:
  // a medium that fills up or fails only at write-back reports it here.
  // Devices and pipes, which cannot be synchronised, answer EINVAL.
  bool ok = true;
  int error = 0;
  if (written && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    ok = false;
    error = errno;
  }
  // The descriptor is released even when close reports an error.
  if (::close(fd) != 0 && errno != EINTR && ok) {
    ok = false;
    error = errno;
  }
  return ok || fail(error, HostOperation::write);
}

bool Host_Read(std::uint8_t handle, void* buffer, std::size_t count, std::size_t& bytesRead) {
  bytesRead = 0;
  HostSlot* slot = slotOf(handle);
  if (slot == nullptr) return fail(EBADF);
  if (slot->access == HostAccess::write) return fail(EACCES);
  auto* out = static_cast<unsigned char*>(buffer);
  while (bytesRead < count) {
    const ssize_t got = ::read(slot->fd, out + bytesRead, count - bytesRead);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(errno, HostOperation::read);
    }
    if (got == 0) break;
    bytesRead += static_cast<std::size_t>(got);
  }
  return true;
}

bool Host_Write(std::uint8_t handle, const void* buffer, std::size_t count, std::size_t& written) {
  written = 0;
  HostSlot* slot = slotOf(handle);
  if (slot == nullptr) return fail(EBADF);
  if (slot->access == HostAccess::read) return fail(EACCES);
  const auto* in = static_cast<const unsigned char*>(buffer);
  while (written < count) {
    const ssize_t put = ::write(slot->fd, in + written, count - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return fail(errno, HostOperation::write);
    }
    // A write that takes nothing would never end: the medium is full.
    if (put == 0) return fail(ENOSPC, HostOperation::write);
    written += static_cast<std::size_t>(put);
  }
  return true;
}

bool Host_Seek(std::uint8_t handle, std::int64_t offset, int origin, std::int64_t& newPosition) {
  newPosition = 0;
  HostSlot* slot = slotOf(handle);
  if (slot == nullptr) return fail(EBADF);
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return fail(EINVAL);
  const off_t at = ::lseek(slot->fd, static_cast<off_t>(offset), whence);
  if (at < 0) return fail(errno);
  newPosition = static_cast<std::int64_t>(at);
  return true;
}

bool Host_Exists(std::string_view name) {
  if (name.empty()) return fail(ENOENT);
  struct stat st{};
  const std::string path = Host_ResolveName(name);
  // A name that is not found leaves its error (2, or 3 for a missing
  // directory) for the report that follows.
  if (::stat(path.c_str(), &st) != 0) return failName(path, errno);
  return true;
}

bool Host_IsDirectory(std::string_view name) {
  struct stat st{};
  return !name.empty() && ::stat(Host_ResolveName(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Host_Rename(std::string_view from, std::string_view to) {
  const std::string source = Host_ResolveName(from);
  const std::string target = Host_ResolveName(to);
  if (::rename(source.c_str(), target.c_str()) != 0) return failName(source, errno);
  return true;
}

bool Host_Remove(std::string_view name) {
  const std::string path = Host_ResolveName(name);
  if (::unlink(path.c_str()) != 0) return failName(path, errno);
  return true;
}

bool Host_FreeSpace(std::string_view dir, std::int64_t& bytes) {
  bytes = 0;
  const std::string path = dir.empty() ? std::string(".") : Host_ResolveName(dir);
  struct statvfs fs{};
  if (::statvfs(path.c_str(), &fs) != 0) return failName(path, errno);
  bytes = static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
  return true;
}

std::uint8_t Host_LastError() { return state.lastError; }
void Host_SetLastError(std::uint8_t code) { state.lastError = code; }

std::string Host_ExecutableDir() {
  std::string path = Platform_ExecutablePath();
  while (!path.empty() && path.back() != '/') path.pop_back();
  return path;
}

void resetHostFiles() {
  for (HostSlot& slot : state.slots) {
    if (slot.fd >= 0) ::close(slot.fd);
    slot = HostSlot{};
  }
  state.lastError = 0;
}

int Host_OpenCount() {
  return static_cast<int>(std::count_if(state.slots.begin(), state.slots.end(),
                                        [](const HostSlot& s) { return s.fd >= 0; }));
}
