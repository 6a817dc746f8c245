// The installed data directory, found from the executable's whatever the system.
#include <filesystem>
#include <string>

#include "host_files.h"
#include "startup.h"

std::string Host_InstalledDataDir() {
  const std::string executableDir = Host_ExecutableDir();
  if (executableDir.empty()) return {};
  // Paths of the host files are UTF-8, which a plain std::string path is not
  // on every system: the path is built from and back to UTF-8.
  const std::string joined = executableDir + SERMOTA_DATA_FROM_BINDIR;
  std::filesystem::path path(std::u8string(joined.begin(), joined.end()));
  path = path.lexically_normal();
  path.make_preferred();
  const std::u8string utf8 = path.u8string();
  std::string dir(utf8.begin(), utf8.end());
  if (dir.back() != hostPathSeparator) dir += hostPathSeparator;
  return dir;
}
