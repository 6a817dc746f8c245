/*
 * Supplies tests with scratch directories, raw file bytes and environment variables. Reading and
 * removing go through the same path conversion, so on Windows both reach the same file when its
 * name is also a device name.
 */
#include "support/files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// The path as the system takes it literally: on Windows an absolute path
// with the prefix that turns device names off.
std::filesystem::path literal(const std::string& path) {
  std::filesystem::path p(path);
#ifdef _WIN32
  std::wstring wide = p.wstring();
  // Slashes are turned first because Windows does no slash conversion behind the prefix:
  // C:/t/LPT1.txt becomes \\?\C:\t\LPT1.txt. Relative and network paths stay without it.
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') p = L"\\\\?\\" + wide;
#endif
  return p;
}

}  // namespace

void removeTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(literal(path), ignored);
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(literal(path), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string makeTempDir(const std::string& stem) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / (stem + std::to_string(random() % 1000000000u));
    std::error_code error;
    // A name already taken gives false here, so a returned directory is always newly made; another
    // number is then tried.
    if (std::filesystem::create_directory(candidate, error)) return candidate.string();
  }
  return {};
}

void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value != nullptr ? value : "");  // an empty value removes it
#else
  if (value != nullptr) ::setenv(name, value, 1);
  else ::unsetenv(name);
#endif
}
