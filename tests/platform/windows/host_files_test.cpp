// Host files over the Win32 API: the GetLastError table, names found
// whatever their case and accents along paths with backslashes and drive
// letters, handles and their access, the executable's directory.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/codepage.h"
#include "platform/host_files.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// Windows names do not depend on case: resolved names are compared without it.
std::string folded(std::string s) {
  // The cast to unsigned char is needed because toupper() is undefined for negative values, which
  // accented bytes give where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(WindowsHostErrorTable, EveryRuleGivesItsCode) {
  std::set<int> seen;
  for (const HostErrorRule& rule : hostErrorTable()) {
    SCOPED_TRACE(rule.hostError);
    // insert() returns false in second when the error is already in the set.
    EXPECT_TRUE(seen.insert(rule.hostError).second) << "listed twice: the second rule would never apply";
    EXPECT_GE(rule.dosCode, 1);
    EXPECT_LE(rule.dosCode, 90);
    // A zero dosCodeWhenWriting means that the rule has no separate code for writes, and dosCode
    // applies to them as well.
    EXPECT_EQ(hostDosError(rule.hostError, HostOperation::write),
              rule.dosCodeWhenWriting ? rule.dosCodeWhenWriting : rule.dosCode);
  }
}

TEST(WindowsHostErrorTable, SystemErrorsBecomeTheDosCodesOfTheSameFailure) {
  struct Case {
    DWORD error;
    HostOperation operation;
    std::uint8_t code;
  };
  // The operation matters for some errors: ERROR_IO_DEVICE gives 29 for a write and 30 for a read.
  // Different errors can also share a code, as ERROR_FILE_EXISTS and ERROR_ALREADY_EXISTS do with
  // 80.
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, HostOperation::other, 2},   {ERROR_PATH_NOT_FOUND, HostOperation::other, 3},
      {ERROR_ACCESS_DENIED, HostOperation::other, 5},    {ERROR_INVALID_HANDLE, HostOperation::read, 6},
      {ERROR_SHARING_VIOLATION, HostOperation::read, 32}, {ERROR_LOCK_VIOLATION, HostOperation::write, 33},
      {ERROR_WRITE_PROTECT, HostOperation::write, 19},   {ERROR_NOT_READY, HostOperation::read, 21},
      {ERROR_DISK_FULL, HostOperation::write, 29},       {ERROR_HANDLE_DISK_FULL, HostOperation::write, 29},
      {ERROR_READ_FAULT, HostOperation::read, 30},       {ERROR_IO_DEVICE, HostOperation::write, 29},
      {ERROR_IO_DEVICE, HostOperation::read, 30},        {ERROR_FILE_EXISTS, HostOperation::other, 80},
      {ERROR_ALREADY_EXISTS, HostOperation::other, 80},  {ERROR_INVALID_NAME, HostOperation::other, 3},
      {ERROR_FILENAME_EXCED_RANGE, HostOperation::other, 3}, {ERROR_NEGATIVE_SEEK, HostOperation::other, 87},
      {ERROR_OUTOFMEMORY, HostOperation::other, 8},      {ERROR_BAD_NETPATH, HostOperation::other, 53},
      {ERROR_NETWORK_ACCESS_DENIED, HostOperation::other, 65}, {ERROR_INVALID_PARAMETER, HostOperation::other, 87},
  };
  for (const Case& c : cases) EXPECT_EQ(hostDosError(static_cast<int>(c.error), c.operation), c.code) << c.error;
  // Falls back to the unknown code; the call also relies on the default for the operation.
  EXPECT_EQ(hostDosError(ERROR_PIPE_BUSY), hostUnknownErrorCode);
}

class WindowsHostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare handles with hostFirstHandle and expect an open count of 0, so nothing may
    // be left from an earlier test.
    resetHostFiles();
    dir_ = makeTempDir("sermota-host-");
    ASSERT_FALSE(dir_.empty());
    // A fatal check, so the test body does not run without a drive letter; the name test changes
    // the case of dir_[0].
    ASSERT_EQ(dir_[1], ':') << "a temporary directory on a drive";
  }
  void TearDown() override {
    resetHostFiles();
    // Comes last: Windows can refuse to delete a file while a handle to it is open.
    removeTree(dir_);
  }
  void write(const std::string& relative, std::string_view contents) const {
    // Binary mode keeps the bytes as given. The stream does not create directories, so those in
    // the relative name must exist already.
    std::ofstream out(dir_ + "\\" + relative, std::ios::binary);
    out << contents;
  }
  std::string dir_;
};

TEST_F(WindowsHostFiles, NamesResolveWhateverTheirCaseAccentsAndSeparators) {
  // The names on disk mix upper and lower case, and ete.txt has no accents, so the spellings below
  // can differ from them in both ways.
  fs::create_directories(dir_ + "\\Corpus\\Textes");
  write("Corpus\\Textes\\Catal.Dat", "x");
  write("Corpus\\ete.txt", "y");
  const std::string real = dir_ + "\\Corpus\\Textes\\Catal.Dat";
  std::string lowerDrive = dir_;
  lowerDrive[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerDrive[0])));
  std::string forward = dir_;
  for (char& c : forward) c = c == '\\' ? '/' : c;
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {real, real},
      {forward + "/Corpus/Textes/Catal.Dat", real},  // slashes become backslashes
      {lowerDrive + "\\Corpus\\Textes\\Catal.Dat", lowerDrive + "\\Corpus\\Textes\\Catal.Dat"},
      {dir_ + "\\corpus\\" + cp437("ÉTÉ.TXT"), dir_ + "\\Corpus\\ete.txt"},  // accents do not count
      {dir_ + "\\" + cp437("CÖRPUS") + "\\" + cp437("TÉXTES") + "\\CATAL.DAT", real},
      {dir_ + "\\corpus\\NEW.DAT", dir_ + "\\Corpus\\NEW.DAT"},  // a new name keeps its case
      {dir_ + "\\nothere\\NEW.DAT", dir_ + "\\nothere\\NEW.DAT"},
  };
  // Both sides are folded, so the letter case returned is not compared; the accents, the
  // separators and the directories still have to match.
  for (const Case& c : cases) EXPECT_EQ(folded(Host_ResolveName(c.name)), folded(c.expected)) << c.name;
  std::uint8_t h = 0;
  // Opens through a name with other accents and case in both the directory and the file. Reading y
  // proves that ete.txt was reached, since Catal.Dat holds x.
  ASSERT_TRUE(Host_Open(dir_ + "\\" + cp437("CÖRPUS\\ÉTÉ.TXT"), HostAccess::read, h));
  char byte = 0;
  std::size_t n = 0;
  EXPECT_TRUE(Host_Read(h, &byte, 1, n));
  EXPECT_EQ(byte, 'y');
}

TEST_F(WindowsHostFiles, HandlesReadWriteAndSeekWithTheirAccess) {
  write("a.txt", "abc");
  std::uint8_t r = 0, w = 0;
  ASSERT_TRUE(Host_Open(dir_ + "\\A.TXT", HostAccess::read, r));
  // The same file is opened a second time while r is still open, so the first handle must not lock
  // out a writer.
  ASSERT_TRUE(Host_Open(dir_ + "\\a.txt", HostAccess::write, w));
  EXPECT_EQ(r, hostFirstHandle);
  EXPECT_EQ(w, hostFirstHandle + 1);
  std::size_t n = 9;
  // The handle was opened for reading only, and the refusal is reported as code 5, access denied.
  EXPECT_FALSE(Host_Write(r, "x", 1, n));
  EXPECT_EQ(Host_LastError(), 5);
  EXPECT_TRUE(Host_Write(w, "X", 1, n));  // opening for writing does not truncate
  char buf[8] = {};
  EXPECT_TRUE(Host_Read(r, buf, sizeof buf, n));
  // Only the first byte of abc was replaced, and the reading handle sees the change made through
  // the other one.
  EXPECT_EQ(std::string(buf, n), "Xbc");
  std::int64_t at = 0;
  // The third argument is the origin: 0 the start, 1 the current position, 2 the end. An offset of
  // 0 from the end therefore gives the file's size, 3.
  EXPECT_TRUE(Host_Seek(r, 0, 2, at));
  EXPECT_EQ(at, 3);
  EXPECT_TRUE(Host_Seek(r, 1, 0, at));
  // Relative to the position 1 set just before, hence 2.
  EXPECT_TRUE(Host_Seek(r, 1, 1, at));
  EXPECT_EQ(at, 2);
  // A target before the start of the file is an error, not a move to 0.
  EXPECT_FALSE(Host_Seek(r, -5, 0, at));
  EXPECT_EQ(Host_LastError(), 87);
  EXPECT_TRUE(Host_Close(r));
  EXPECT_TRUE(Host_Close(w));
  EXPECT_EQ(Host_OpenCount(), 0);
}

TEST_F(WindowsHostFiles, FailuresGiveTheirDosCodes) {
  write("f.txt", "");
  std::uint8_t h = 0;
  EXPECT_FALSE(Host_Open(dir_ + "\\ABSENT.TXT", HostAccess::read, h));
  EXPECT_EQ(Host_LastError(), 2);
  // A missing directory on the way gives 3, where a missing file in an existing directory gives 2.
  EXPECT_FALSE(Host_Open(dir_ + "\\NODIR\\ABSENT.TXT", HostAccess::read, h));
  EXPECT_EQ(Host_LastError(), 3);
  EXPECT_FALSE(Host_Create(dir_ + "\\NODIR\\NEW.TXT", false, h));
  EXPECT_EQ(Host_LastError(), 3);
  EXPECT_FALSE(Host_Open(dir_, HostAccess::read, h));  // a directory
  EXPECT_EQ(Host_LastError(), 5);
  EXPECT_FALSE(Host_Exists(dir_ + "\\g.txt"));
  EXPECT_EQ(Host_LastError(), 2);
  EXPECT_TRUE(Host_Exists(dir_ + "\\F.TXT"));
  // A directory counts as existing although opening it fails with code 5.
  EXPECT_TRUE(Host_Exists(dir_));
  EXPECT_FALSE(Host_Close(0));
  EXPECT_EQ(Host_LastError(), 6);
  // None of the failed opens above may leave a handle counted as open.
  EXPECT_EQ(Host_OpenCount(), 0);
}

TEST_F(WindowsHostFiles, ReadOnlyFilesCarryTheAttribute) {
  std::uint8_t h = 0;
  ASSERT_TRUE(Host_Create(dir_ + "\\RO.DAT", true, h));
  std::size_t n = 0;
  EXPECT_TRUE(Host_Write(h, "ok", 2, n));  // the creating handle may still write
  EXPECT_TRUE(Host_Close(h));
  // Asks Windows itself, so the check does not depend on the host file functions.
  const DWORD attributes = GetFileAttributesW(fs::path(dir_ + "\\RO.DAT").c_str());
  // The failure value has every bit set, so without this check a missing file would pass the
  // read-only test below.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  ASSERT_TRUE(Host_Open(dir_ + "\\ro.dat", HostAccess::read, h));
  EXPECT_TRUE(Host_Close(h));
  // Windows does not delete a file that carries the read-only attribute, so it is cleared before
  // TearDown() removes the tree.
  SetFileAttributesW(fs::path(dir_ + "\\RO.DAT").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsHostFiles, RenameReplacesAndRemoveDeletes) {
  write("old.txt", "new");
  write("kept.txt", "old");
  // The target exists already: its contents, old, must give way to those of the renamed file.
  EXPECT_TRUE(Host_Rename(dir_ + "\\OLD.TXT", dir_ + "\\KEPT.TXT"));
  std::ifstream in(dir_ + "\\kept.txt");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  // Closed before the removal, which an open stream could block.
  in.close();
  EXPECT_TRUE(Host_Remove(dir_ + "\\Kept.Txt"));
  EXPECT_FALSE(fs::exists(dir_ + "\\kept.txt"));
  EXPECT_FALSE(Host_Remove(dir_ + "\\kept.txt"));
  EXPECT_EQ(Host_LastError(), 2);
  std::int64_t bytes = 0;
  EXPECT_TRUE(Host_FreeSpace(dir_, bytes));
  EXPECT_GT(bytes, 0);
}

TEST(WindowsHostExecutable, DirectoryEndsWithABackslash) {
  const std::string dir = Host_ExecutableDir();
  ASSERT_GE(dir.size(), 3u);
  EXPECT_EQ(dir[1], ':');
  EXPECT_EQ(dir.back(), '\\');
  // The final backslash lets a file name be appended directly. The program looked for is the test
  // executable itself.
  EXPECT_TRUE(fs::exists(dir + "test_platform_windows.exe"));
}

}  // namespace
