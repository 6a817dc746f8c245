// Comparing file names as DOS users expect on every host: without regard to
// case or accents (CATAL.DAT, catal.dat and Catal.Dat are one file; so are
// ÉTUDE.TXT and etude.txt).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Capital without accent of a code-page-437 character.
std::uint8_t hostNameKey(std::uint8_t c);
// The two code-page-437 names are the same name.
bool sameHostName(std::string_view cp437A, std::string_view cp437B);

// What resolveHostPath asks of the host: whether a path exists, and the
// entry of directory dir (a prefix of the path, ending with its separator;
// empty for the current directory) whose name is the same name as component.
struct HostDirectoryLookup {
  std::function<bool(const std::string& path)> exists;
  std::function<bool(const std::string& dir, const std::string& component, std::string& found)> find;
};

// path (UTF-8, components separated by separator) with each component after
// its first rootLength characters (the root: "/", "C:\", …) replaced by the
// entry of its directory of the same name when it does not exist as given.
// From the first component that exists in no form on, the rest is kept as
// given (a file about to be created keeps its name).
std::string resolveHostPath(const std::string& path, std::size_t rootLength, char separator,
                            const HostDirectoryLookup& lookup);
