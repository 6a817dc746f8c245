// The installed data directory, found from the executable's whatever the system.
#include <filesystem>
#include <string>

#include "host_files.h"

std::string Host_InstalledDataDir() {
  const std::string executableDir = Host_ExecutableDir();
  if (executableDir.empty()) return {};
  std::string dir = std::filesystem::path(executableDir + SERMOTA_DATA_FROM_BINDIR).lexically_normal().generic_string();
  if (dir.back() != '/') dir += '/';
  return dir;
}
