// The renderer's own expansion of parameterised capabilities against the
// terminfo library, on every terminal description installed on the machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/terminfo.h"
#include "platform/terminal_render.h"

namespace fs = std::filesystem;

namespace {

// Compares expandCapability with the terminfo library's own formatting, first on the capabilities
// of the terminals found on the machine, then on hand-written strings. This function gathers
// terminal names from the usual database directories, and the set merges a name found in several
// of them. The first test loads each name through TERM, reads its capability strings and formats
// them both ways. TERM belongs to the whole process, so TermGuard puts it back at the end.
std::set<std::string> installedTerminals() {
  std::set<std::string> names;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
      if (entry.is_regular_file(ec)) names.insert(entry.path().filename().string());
  }
  return names;
}

// Restores TERM, which the test changes to load each description.
class TermGuard {
 public:
  TermGuard() {
    // The value is copied because a later setenv may invalidate the pointer from getenv. had_
    // tells an unset TERM from an empty one, so the destructor can restore either.
    if (const char* t = std::getenv("TERM")) saved_ = t, had_ = true;
  }
  ~TermGuard() {
    if (had_) ::setenv("TERM", saved_.c_str(), 1);
    else ::unsetenv("TERM");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

}  // namespace

TEST(CapabilityExpansion, EveryInstalledTerminalGetsWhatTerminfoGives) {
  const std::set<std::string> terminals = installedTerminals();
  if (terminals.empty()) GTEST_SKIP() << "no terminfo database";
  TermGuard guard;
  const int fd = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  const char* oneParameter[] = {"setaf", "setab", "setf", "setb", "hpa", "vpa", "cub", "cuf", "cuu", "cud",
                                "ech", "dch", "ich", "il", "dl", "indn", "rin"};
  // The values lie on both sides of 8 and 16, where colour strings often change form, and of 10
  // and 100, where the number gains a digit.
  const int values[] = {0, 1, 7, 8, 9, 15, 16, 99, 100, 231, 255};
  int compared = 0;
  for (const std::string& name : terminals) {
    ::setenv("TERM", name.c_str(), 1);
    // A name that cannot be loaded is skipped, as are capabilities the terminal lacks.
    if (!Terminfo_Setup(fd)) continue;
    for (const char* cap : oneParameter) {
      const std::string s = Terminfo_String(cap);
      if (s.empty()) continue;
      for (int v : values) {
        ASSERT_EQ(expandCapability(s, v), Terminfo_Format(s, v)) << name << " " << cap << " " << v;
        ++compared;
      }
    }
    for (const char* cap : {"cup", "csr"}) {
      const std::string s = Terminfo_String(cap);
      if (s.empty()) continue;
      for (int row : {0, 1, 9, 10, 24, 99, 150})
        for (int column : {0, 1, 9, 79, 95, 100, 223}) {
          ASSERT_EQ(expandCapability(s, row, column), Terminfo_Format(s, row, column))
              << name << " " << cap << " " << row << "," << column;
          ++compared;
        }
    }
  }
  ::close(fd);
  // Without this the test would pass even if every terminal had been skipped.
  EXPECT_GT(compared, 0);
}

TEST(CapabilityExpansion, TheLanguageOutsideTheDatabaseAgreesWithTerminfo) {
  // These cover the operators a database may not use: nested conditions, stored variables,
  // division and remainder by zero, and %d with nothing pushed. %i adds one to both parameters, so
  // 0 and 3 come out as 1;4.
  const char* capabilities[] = {
      "%p1%c%p2%c", "%p1%{96}%+%c", "%p1%'A'%+%c", "%p1%:-5d|%p1%#x|%p1% d|%p1%+d|%p1%.3d|%p1%X|%p1%o",
      "%?%p1%t[%?%p2%tA%eB%;]%e-%;", "%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;",
      "%p1%{3}%*%p2%{2}%/%+%d %p1%{0}%/%d %p1%{0}%m%d %p1%p2%m%d", "%p1%PA%p2%Pb%gb%gA%-%d",
      "%p1%p2%>%d%p1%p2%<%d%p1%p2%=%d%p1%!%d%p1%~%d%p1%p2%&%d%p1%p2%|%d%p1%p2%^%d%p1%p2%A%d%p1%p2%O%d",
      "%i%p1%d;%p2%d", "%%%d%d", "plain",
  };
  // The values 1 and 2 reach the first two branches of the chained condition, and the others fall
  // through to its last.
  for (const char* cap : capabilities)
    for (int p1 : {0, 1, 2, 6, 65})
      for (int p2 : {0, 3, 10})
        EXPECT_EQ(expandCapability(cap, p1, p2), Terminfo_Format(cap, p1, p2)) << cap << " " << p1 << "," << p2;
}
