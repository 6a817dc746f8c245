// Host files behind DOS-like handles: the host-error table, names found
// whatever their case, handles and their access.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "platform/codepage.h"
#include "platform/host_files.h"

namespace {

namespace fs = std::filesystem;

// Walks the table itself, so a rule added later is checked without touching this test. Read and
// unspecified operations must both give the plain code; writing alone may differ.
TEST(HostErrorTableTest, EveryRuleGivesItsCode) {
  std::set<int> seen;
  for (const HostErrorRule& rule : hostErrorTable()) {
    SCOPED_TRACE(rule.hostError);
    EXPECT_TRUE(seen.insert(rule.hostError).second) << "listed twice: the second rule would never apply";
    EXPECT_GE(rule.dosCode, 1);
    EXPECT_LE(rule.dosCode, 90);
    EXPECT_EQ(hostDosError(rule.hostError), rule.dosCode);
    EXPECT_EQ(hostDosError(rule.hostError, HostOperation::read), rule.dosCode);
    // A dosCodeWhenWriting of 0 means the rule has no separate code for writes, and the plain one
    // applies.
    EXPECT_EQ(hostDosError(rule.hostError, HostOperation::write),
              rule.dosCodeWhenWriting ? rule.dosCodeWhenWriting : rule.dosCode);
  }
}

TEST(HostErrorTableTest, TheErrorsOfFilesBecomeTheirDosCodes) {
  struct Case {
    int hostError;
    HostOperation operation;
    std::uint8_t code;
  };
  // EIO is listed twice because its code depends on the operation: 29 when writing, 30 when
  // reading.
  const Case cases[] = {
      {ENOENT, HostOperation::other, 2},  {ENOTDIR, HostOperation::other, 3}, {EMFILE, HostOperation::other, 4},
      {ENFILE, HostOperation::other, 4},  {EACCES, HostOperation::other, 5},  {EPERM, HostOperation::other, 5},
      {EISDIR, HostOperation::read, 5},   {EBADF, HostOperation::read, 6},    {ENOMEM, HostOperation::other, 8},
      {EROFS, HostOperation::write, 19},  {ENOSPC, HostOperation::write, 29}, {EDQUOT, HostOperation::write, 29},
      {EIO, HostOperation::write, 29},    {EIO, HostOperation::read, 30},     {EBUSY, HostOperation::other, 32},
      {ETXTBSY, HostOperation::write, 32}, {EEXIST, HostOperation::other, 80}, {EINVAL, HostOperation::other, 87},
  };
  for (const Case& c : cases) EXPECT_EQ(hostDosError(c.hostError, c.operation), c.code) << c.hostError;
  EXPECT_EQ(hostDosError(99999), hostUnknownErrorCode);  // an error nobody listed: general failure
  EXPECT_EQ(hostUnknownErrorCode, 31);
}

// Gives each test its own empty directory and an empty handle table, so handle numbers can be
// predicted and real files never interfere.
class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetHostFiles();
    std::random_device random;
    // create_directory returns false when the name is already taken, so a collision just draws
    // another number. dir_ stays empty until a directory was really created by this test, which
    // matters because TearDown deletes it with everything inside.
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const fs::path candidate = fs::temp_directory_path() / ("sermota-host-" + std::to_string(random() % 1000000000u));
      if (fs::create_directory(candidate)) dir_ = candidate.string();
    }
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    resetHostFiles();
    // With an error_code, remove_all reports a failure instead of throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Creates or replaces a file; its directory must already exist, since a failed open is not
  // reported. The stream closes on return, so the contents are on the host before the test opens
  // the file.
  void write(const std::string& relative, std::string_view contents) const {
    std::ofstream out(dir_ + "/" + relative, std::ios::binary);
    out << contents;
  }
  std::string dir_;
};

TEST_F(HostFilesTest, NamesResolveWhateverTheirCaseAndSeparator) {
  fs::create_directories(dir_ + "/Corpus/Textes");
  write("Corpus/Textes/Catal.Dat", "x");
  write("Corpus/ete.txt", "y");
  std::string upper = cp437(dir_);
  // toupper is undefined for negative values, hence the cast: bytes above 7Fh are negative where
  // char is signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::string real = dir_ + "/Corpus/Textes/Catal.Dat";
  // Each part of the path is matched on its own. A part that exists takes its real spelling, a
  // missing one is kept as given, a doubled separator becomes one, and a trailing one stays.
  const Case cases[] = {
      {dir_ + "/Corpus/Textes/Catal.Dat", real},
      {dir_ + "/corpus/textes/CATAL.DAT", real},
      {dir_ + "\\CORPUS\\TEXTES\\catal.dat", real},
      {upper + "\\CORPUS\\TEXTES\\CATAL.DAT", real},
      {dir_ + "/CORPUS//Textes/catal.dat", real},
      {dir_ + "/corpus/" + cp437("ÉTÉ.TXT"), dir_ + "/Corpus/ete.txt"},  // accents do not count either
      {dir_ + "/corpus/NEW.DAT", dir_ + "/Corpus/NEW.DAT"},               // a new name keeps its case
      {dir_ + "/nothere/NEW.DAT", dir_ + "/nothere/NEW.DAT"},
      {dir_ + "/corpus/", dir_ + "/Corpus/"},
  };
  for (const Case& c : cases) EXPECT_EQ(Host_ResolveName(c.name), c.expected) << c.name;
}

// The three names are distinct files, so this needs a case-sensitive file system. "data.TXT"
// matches none exactly; capitals sort before small letters in byte order, so DATA.TXT comes first.
TEST_F(HostFilesTest, AmongSeveralCasesTheExactNameWinsThenTheSmallest) {
  write("data.txt", "1");
  write("Data.txt", "2");
  write("DATA.TXT", "3");
  EXPECT_EQ(Host_ResolveName(dir_ + "/Data.txt"), dir_ + "/Data.txt");
  EXPECT_EQ(Host_ResolveName(dir_ + "/data.TXT"), dir_ + "/DATA.TXT");
}

TEST_F(HostFilesTest, HandlesAreSmallNumbersGivenBackWhenClosed) {
  write("a.txt", "abc");
  std::uint8_t h1 = 0, h2 = 0;
  ASSERT_TRUE(Host_Open(dir_ + "/A.TXT", HostAccess::read, h1));
  ASSERT_TRUE(Host_Open(dir_ + "/A.TXT", HostAccess::read, h2));
  EXPECT_EQ(h1, hostFirstHandle);
  EXPECT_EQ(h2, hostFirstHandle + 1);
  // Closing the first handle leaves a gap below h2. The next open must fill that gap rather than
  // continue upwards, leaving h2 and h3 open.
  EXPECT_TRUE(Host_Close(h1));
  std::uint8_t h3 = 0;
  ASSERT_TRUE(Host_Open(dir_ + "/A.TXT", HostAccess::read, h3));
  EXPECT_EQ(h3, hostFirstHandle);
  EXPECT_EQ(Host_OpenCount(), 2);
  resetHostFiles();
  EXPECT_EQ(Host_OpenCount(), 0);
}

TEST_F(HostFilesTest, AccessIsCheckedPerHandle) {
  write("a.txt", "abc");
  std::uint8_t r = 0, w = 0;
  ASSERT_TRUE(Host_Open(dir_ + "/a.txt", HostAccess::read, r));
  ASSERT_TRUE(Host_Open(dir_ + "/a.txt", HostAccess::write, w));
  // Starts at a value no call here would return, so the 0 found below shows that a refused call
  // clears the count.
  std::size_t n = 9;
  EXPECT_FALSE(Host_Write(r, "x", 1, n));
  EXPECT_EQ(Host_LastError(), 5);
  // The right is checked before the host is asked: a host read on a write-only descriptor fails
  // with EBADF, which would give 6, not 5.
  EXPECT_FALSE(Host_Read(w, nullptr, 1, n));
  EXPECT_EQ(Host_LastError(), 5);
  EXPECT_EQ(n, 0u);
  // Opening for writing does not truncate.
  EXPECT_TRUE(Host_Write(w, "X", 1, n));
  // Each handle has its own position, so r still reads from the start after w wrote one byte.
  // Asking for 4 bytes of a 3-byte file succeeds with n = 3; a truncated file would give just "X".
  char buf[4] = {};
  EXPECT_TRUE(Host_Read(r, buf, sizeof buf, n));
  EXPECT_EQ(std::string(buf, n), "Xbc");
}

TEST_F(HostFilesTest, ReadOnlyFilesOpenOnlyForReading) {
  std::uint8_t h = 0;
  ASSERT_TRUE(Host_Create(dir_ + "/RO.DAT", true, h));
  std::size_t n = 0;
  EXPECT_TRUE(Host_Write(h, "ok", 2, n));  // the creating handle may still write
  Host_Close(h);
  // Looks at the permission bits instead of trying to open the file, since root could open it for
  // writing anyway.
  EXPECT_EQ(fs::status(dir_ + "/RO.DAT").permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(HostFilesTest, SeekOrigins) {
  write("s.txt", "0123456789");
  std::uint8_t h = 0;
  ASSERT_TRUE(Host_Open(dir_ + "/s.txt", HostAccess::read, h));
  std::int64_t at = 0;
  // Origin 2 counts from the end, 0 from the start and 1 from the current position: 10 + 0 = 10,
  // then 4, then 4 + 2 = 6.
  EXPECT_TRUE(Host_Seek(h, 0, 2, at));
  EXPECT_EQ(at, 10);
  EXPECT_TRUE(Host_Seek(h, 4, 0, at));
  EXPECT_TRUE(Host_Seek(h, 2, 1, at));
  EXPECT_EQ(at, 6);
  // An origin other than these three is refused with 87, the code EINVAL has in the table.
  EXPECT_FALSE(Host_Seek(h, 0, 7, at));
  EXPECT_EQ(Host_LastError(), 87);
}

TEST_F(HostFilesTest, AMissingFileIsToldFromAMissingDirectory) {
  write("f.txt", "");
  std::uint8_t h = 0;
  EXPECT_FALSE(Host_Open(dir_ + "/ABSENT.TXT", HostAccess::read, h));
  EXPECT_EQ(Host_LastError(), 2);
  // The host reports ENOENT both for a missing file and for a missing directory on the way, so the
  // error number alone cannot separate 2 from 3.
  EXPECT_FALSE(Host_Open(dir_ + "/NODIR/ABSENT.TXT", HostAccess::read, h));
  EXPECT_EQ(Host_LastError(), 3);
  EXPECT_FALSE(Host_Create(dir_ + "\\NODIR\\NEW.TXT", false, h));
  EXPECT_EQ(Host_LastError(), 3);
  EXPECT_FALSE(Host_Open(dir_ + "/f.txt/ABSENT.TXT", HostAccess::read, h));
  EXPECT_EQ(Host_LastError(), 3);
  // POSIX lets a directory be opened for reading, so the refusal cannot be left to the host's
  // open.
  EXPECT_FALSE(Host_Open(dir_, HostAccess::read, h));
  EXPECT_EQ(Host_LastError(), 5);
  EXPECT_FALSE(Host_Close(0));
  EXPECT_EQ(Host_LastError(), 6);
  // None of the failed opens may keep a handle in use.
  EXPECT_EQ(Host_OpenCount(), 0);
}

TEST_F(HostFilesTest, ExistsForFilesAndDirectories) {
  fs::create_directory(dir_ + "/Sub");
  write("Sub/f.txt", "");
  EXPECT_TRUE(Host_Exists(dir_ + "/SUB"));
  EXPECT_TRUE(Host_Exists(dir_ + "\\sub\\F.TXT"));
  EXPECT_FALSE(Host_Exists(dir_ + "/sub/g.txt"));
  // An empty name must not be taken for the current directory.
  EXPECT_FALSE(Host_Exists(""));
}

TEST(HostExecutableTest, DirectoryEndsWithTheSeparator) {
  const std::string dir = Host_ExecutableDir();
  ASSERT_FALSE(dir.empty());
  // Callers can append a file name directly.
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(fs::is_directory(dir));
  // Checked only when the variable is set. canonical removes symbolic links and the trailing
  // separator, so two spellings of one directory compare equal.
  if (const char* build = std::getenv("SERMOTA_BUILD_DIR")) {
    EXPECT_EQ(fs::canonical(dir), fs::canonical(build));
  }
}

}  // namespace
