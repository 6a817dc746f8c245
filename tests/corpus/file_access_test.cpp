// The file primitives over DOS-like handles: names found whatever their case,
// the DOS error codes of failures, the program's directory, corpus file names
// and the reports of failed operations.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "data_dir_fixture.h"
#include "platform/codepage.h"
#include "platform/host_files.h"
#include "platform/startup.h"
#include "support/file_size_limit.h"
#include "ui/dialogs.h"

namespace {

namespace fs = std::filesystem;

// Files are read back through a standard stream, not through File_Read, so a fault in the reading
// primitives cannot hide one in the writing primitives.
class FileAccessTest : public DataDirTest {
 protected:
  std::string readBack(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Counts the direct entries of the data directory, subfolders included, without going down into
  // them.
  std::size_t filesInDir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
};

TEST_F(FileAccessTest, WriteSeekReadAndSize) {
  FileHandle h = 0;
  ASSERT_TRUE(File_Create(path("BIN.DAT"), 0x20, h));
  EXPECT_GE(h, hostFirstHandle);
  std::uint16_t n = 0;
  ASSERT_TRUE(File_Write(h, "0123456789", 10, n));
  EXPECT_EQ(n, 10);
  std::int64_t at = -1;
  ASSERT_TRUE(File_Pos(h, at));
  EXPECT_EQ(at, 10);
  // Moving back to 3 in a file of 10 bytes leaves 7 to read, which is the count expected below
  // although 16 are asked for.
  ASSERT_TRUE(File_Seek(h, 3));
  EXPECT_EQ(File_Size(h), 10);
  ASSERT_TRUE(File_Pos(h, at));
  EXPECT_EQ(at, 3);  // the size leaves the pointer where it was
  char buf[16] = {};
  ASSERT_TRUE(File_Read(h, buf, sizeof buf, n));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(std::string(buf, n), "3456789");
  ASSERT_TRUE(File_Read(h, buf, sizeof buf, n));
  EXPECT_EQ(n, 0);  // at the end: success, nothing read
  ASSERT_TRUE(File_Close(h));
  EXPECT_EQ(Host_OpenCount(), 0);
  EXPECT_EQ(readBack("BIN.DAT"), "0123456789");
}

TEST_F(FileAccessTest, ReadRecordsOfThirtyTwoBytes) {
  // 70 bytes make two full records and a last one of 6 bytes, which needs 26 zeros to reach 32.
  std::string contents;
  for (int k = 0; k < 70; ++k) contents += static_cast<char>('A' + k % 26);
  writeFile("CORP.ALP", contents);
  FileHandle h = 0;
  ASSERT_TRUE(File_OpenRead(path("CORP.ALP"), h));
  std::uint8_t record[32];
  // Starts as true so that the first check shows the call itself clears it.
  bool atEnd = true;
  ASSERT_TRUE(File_ReadRecord(h, record, atEnd));
  EXPECT_FALSE(atEnd);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 32), contents.substr(0, 32));
  ASSERT_TRUE(File_ReadRecord(h, record, atEnd));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 32), contents.substr(32, 32));
  ASSERT_TRUE(File_ReadRecord(h, record, atEnd));
  EXPECT_FALSE(atEnd);  // a short last record is still a record, completed with zeros
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 32), contents.substr(64) + std::string(26, '\0'));
  // Reaching the end is not a failure: the call still returns true, and atEnd alone tells that no
  // record was read.
  ASSERT_TRUE(File_ReadRecord(h, record, atEnd));
  EXPECT_TRUE(atEnd);
  File_Close(h);
}

TEST_F(FileAccessTest, TextFilesAreWrittenWithLineFeedThenCarriageReturn) {
  // At 30 bytes this is longer than the 13 written below, so any part of it that survived would
  // show at the end of the file.
  writeFile("LISTE1A.DAT", "old contents that must go away");
  FileHandle h = 0;
  ASSERT_TRUE(File_CreateText(path("LISTE1A.DAT"), h));
  ASSERT_TRUE(File_WriteLine(h, "amor"));
  ASSERT_TRUE(File_WriteLine(h, ""));
  ASSERT_TRUE(File_WriteLine(h, cp437("été")));
  // Opened for writing only.
  char c;
  // The read must be refused as access denied, and the handle must still close normally
  // afterwards.
  std::uint16_t n = 0;
  EXPECT_FALSE(File_Read(h, &c, 1, n));
  EXPECT_EQ(File_LastError(), 5);
  ASSERT_TRUE(File_Close(h));
  EXPECT_EQ(readBack("LISTE1A.DAT"), "amor\n\r\n\r\x82t\x82\n\r");  // each line: its length plus 2 bytes

  LineReader reader;
  ASSERT_TRUE(File_OpenText(path("LISTE1A.DAT"), reader));
  std::string line;
  // The reader takes LF CR as one line end. If it took them as two, an empty line would appear
  // after "amor".
  for (const std::string expected : {"amor", "", "\x82t\x82"}) {
    ASSERT_TRUE(File_ReadLine(reader, line));
    EXPECT_EQ(line, expected);
  }
  EXPECT_TRUE(reader.atEnd);
  // The reader has no close of its own here: the caller closes the handle it holds.
  File_Close(reader.handle);
}

TEST_F(FileAccessTest, NamesAreFoundWhateverTheirCase) {
  writeFile("Catal.Dat", "x");
  fs::create_directory(dir_ + "/Sub");
  writeFile("Sub/Liste1A.dat", "y");
  // The folder part is put in capitals too, so the names built on it match the disk in none of
  // their lettered parts and each folder on the way has to be searched for.
  std::string upperDir = programState().dataDir.str();
  foldToCapitals(upperDir, 1, static_cast<int>(upperDir.size()));

  // The list also mixes the two separators: a backslash and a slash must both lead into the
  // subfolder.
  for (const std::string& name : {path("CATAL.DAT"), path("catal.dat"), path("Catal.Dat"), path("cAtAl.dAt"),
                                 upperDir + "CATAL.DAT", path("SUB\\LISTE1A.DAT"), path("sub/liste1a.DAT"),
                                 upperDir + "SUB\\liste1a.dat"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(File_Exists(name));
    FileHandle h = 0;
    ASSERT_TRUE(File_OpenRead(name, h));
    char c = 0;
    std::uint16_t n = 0;
    EXPECT_TRUE(File_Read(h, &c, 1, n));
    EXPECT_EQ(n, 1);
    File_Close(h);
  }
  EXPECT_TRUE(File_Exists(path("SUB")));  // directories exist too
  // A name not found leaves the code the main loop reports after the entry.
  EXPECT_FALSE(File_Exists(path("CATAL.DA")));
  // The code depends on how far the search got: 2 when the folder was found but not the name in
  // it, 3 below when the folder itself is missing.
  EXPECT_EQ(File_LastError(), 2);
  EXPECT_FALSE(File_Exists(path("NOPE\\CATAL.DAT")));
  EXPECT_EQ(File_LastError(), 3);
  EXPECT_FALSE(File_Exists(""));
}

TEST_F(FileAccessTest, CreatingANameThatExistsInAnotherCaseReplacesThatFile) {
  writeFile("Liste2B.dat", "old");
  FileHandle h = 0;
  ASSERT_TRUE(File_CreateText(path("LISTE2B.DAT"), h));
  ASSERT_TRUE(File_WriteLine(h, "new"));
  File_Close(h);
  // A second file beside the first would make this 2. That could happen on a host whose file names
  // are case-sensitive, if the name were created just as given.
  EXPECT_EQ(filesInDir(), 1u);
  // Reading under the old spelling shows that the existing file kept its name and lost its old
  // contents.
  EXPECT_EQ(readBack("Liste2B.dat"), "new\n\r");
  // A new file keeps the name it was given.
  ASSERT_TRUE(File_CreateText(path("Neuf.Dat"), h));
  File_Close(h);
  EXPECT_TRUE(fs::exists(dir_ + "/Neuf.Dat"));
}

// Host paths are used whole, however deep the folder: no DOS cut.
TEST_F(FileAccessTest, LongNamesAreUsedWhole) {
  // Two folder names of 90 letters stay under the usual limit for one name, while the part below
  // the data directory reaches 191 characters: 90 + 1 + 90 + 10.
  const std::string deep = std::string(90, 'd') + "/" + std::string(90, 'e');
  fs::create_directories(dir_ + "/" + deep);
  const std::string name = path(deep + "/CATAL.DAT");
  ASSERT_GT(name.size(), 200u);
  writeFile(deep + "/CATAL.DAT", "z");
  EXPECT_TRUE(File_Exists(name));
  FileHandle h = 0;
  ASSERT_TRUE(File_OpenRead(name, h));
  EXPECT_EQ(File_Size(h), 1);
  File_Close(h);
  ASSERT_TRUE(File_Create(path(deep + "/NOUVEAU.DAT"), 0x20, h));
  File_Close(h);
  EXPECT_TRUE(fs::exists(path(deep + "/NOUVEAU.DAT")));
  // Rename and delete get the long path as well, so that each primitive taking a name is tried on
  // it, not just the open.
  EXPECT_TRUE(File_Rename(path(deep + "/NOUVEAU.DAT"), path(deep + "/RENOMME.DAT")));
  EXPECT_TRUE(File_Delete(path(deep + "/RENOMME.DAT")));
  EXPECT_FALSE(fs::exists(path(deep + "/RENOMME.DAT")));
}

TEST_F(FileAccessTest, FailuresGiveTheirDosCode) {
  writeFile("PLAIN.TXT", "abc");
  fs::create_directory(dir_ + "/DIR");
  // The operation is held as a function so that it runs inside the loop, after the error state has
  // been cleared, and not while the table is being built.
  struct Case {
    const char* name;
    std::function<bool()> operation;
    std::uint8_t code;
  };
  FileHandle h = 0;
  // A missing last name gives 2, but a fault in an earlier part of the path gives 3, even when
  // that part exists as a plain file. The lambdas share h by reference, which is harmless because
  // these calls are expected to fail.
  const Case cases[] = {
      {"missing file", [&] { return File_OpenRead(path("ABSENT.DAT"), h); }, 2},
      {"missing directory", [&] { return File_OpenRead(path("NODIR\\ABSENT.DAT"), h); }, 3},
      {"file used as a directory", [&] { return File_OpenRead(path("PLAIN.TXT\\X"), h); }, 3},
      {"directory opened as a file", [&] { return File_OpenRead(path("DIR"), h); }, 5},
      {"directory created as a file", [&] { return File_Create(path("DIR"), 0x20, h); }, 5},
      {"create a directory entry", [&] { return File_Create(path("NEWDIR"), 0x10, h); }, 5},
      {"invalid access code", [&] { return File_Open(path("PLAIN.TXT"), 0x23, h); }, 12},
      {"close handle 0", [&] { return File_Close(0); }, 6},
      {"close a handle never opened", [&] { return File_Close(200); }, 6},
      {"read a handle never opened", [&] {
         std::uint16_t n;
         char b;
         return File_Read(hostFirstHandle + 3, &b, 1, n);
       }, 6},
      {"seek before the start", [&] {
         // The result of the seek is saved before the file is closed. The close succeeds and must
         // leave the last error at 87, because the loop reads it after this function has returned.
         FileHandle f = 0;
         File_OpenRead(path("PLAIN.TXT"), f);
         const bool ok = File_Seek(f, -5);
         File_Close(f);
         return ok;
       }, 87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neighbouring cases expect the same code, such as 5 three times in a row. Without this reset,
    // a case that set no code would pass on the one left by the case before it.
    resetFileAccess();
    EXPECT_FALSE(c.operation());
    EXPECT_EQ(File_LastError(), c.code);
  }
  // The size has no separate failure result: a bad handle gives 0, the same as an empty file.
  EXPECT_EQ(File_Size(200), 0);
}

// A FIFO, a device or a socket where a data file is expected would hang the
// open or never end: whatever reads or writes it, it is refused at once as
// access denied, and nothing of it is changed.
TEST_F(FileAccessTest, WhatIsNotARegularFileIsRefusedAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs are POSIX's";
#else
  // Opening a FIFO to read normally blocks until some process opens it to write, and none does
  // here, so the type has to be known before a blocking open.
  ASSERT_EQ(::mkfifo(path("CORP.TLM").c_str(), 0644), 0);
  // The link is named like a data file. What it points at must decide, not the link itself.
  fs::create_symlink(path("CORP.TLM"), path("LIEN.ALP"));
  FileHandle h = 0;
  LineReader reader;
  struct Case {
    const char* name;
    std::function<bool()> operation;
  };
  const Case cases[] = {
      {"FIFO read", [&] { return File_OpenRead(path("CORP.TLM"), h); }},
      {"FIFO read as a text", [&] { return File_OpenText(path("CORP.TLM"), reader); }},
      {"FIFO behind a link", [&] { return File_OpenRead(path("LIEN.ALP"), h); }},
      {"FIFO written", [&] { return File_Open(path("CORP.TLM"), 0x01, h); }},
      {"FIFO created over", [&] { return File_Create(path("CORP.TLM"), 0x20, h); }},
      {"FIFO as a word list", [&] { return File_CreateText(path("LIEN.ALP"), h); }},
      {"device read", [&] { return File_OpenRead("/dev/zero", h); }},
      {"device written", [&] { return File_Open("/dev/null", 0x01, h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetFileAccess();
    // A steady clock is used so that a change of the system time cannot alter the measure.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.operation());
    EXPECT_EQ(File_LastError(), 5);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // A refusal must not keep a handle, even if the file was opened for a moment to find out its
    // type.
    EXPECT_EQ(Host_OpenCount(), 0);
  }
  // Creating over the FIFO, directly and through the link, must not have replaced it with a
  // regular file.
  EXPECT_TRUE(fs::is_fifo(path("CORP.TLM")));
#endif
}

TEST_F(FileAccessTest, ClosingTwiceIsABadHandle) {
  writeFile("PLAIN.TXT", "abc");
  FileHandle h = 0;
  ASSERT_TRUE(File_OpenRead(path("PLAIN.TXT"), h));
  EXPECT_TRUE(File_Close(h));
  // The first close gave the handle up, so the same number is now as unknown as one never opened.
  EXPECT_FALSE(File_Close(h));
  EXPECT_EQ(File_LastError(), 6);
}

TEST_F(FileAccessTest, TooManyOpenFilesAndResetClosesThemAll) {
  writeFile("PLAIN.TXT", "abc");
  FileHandle h = 0;
  // The bound of 1000 ends the loop even if no limit on handles were applied. Each pass overwrites
  // h, so the earlier handles can no longer be closed one by one and the reset has to do it.
  int opened = 0;
  while (opened < 1000 && File_OpenRead(path("PLAIN.TXT"), h)) ++opened;
  EXPECT_EQ(opened, hostMaxHandles);
  EXPECT_EQ(File_LastError(), 4);
  resetFileAccess();
  EXPECT_EQ(Host_OpenCount(), 0);
  EXPECT_EQ(File_LastError(), 0);
  EXPECT_TRUE(File_OpenRead(path("PLAIN.TXT"), h));
  // Numbering starts again at the first handle, which shows that the table was really emptied and
  // not just the count.
  EXPECT_EQ(h, hostFirstHandle);
}

TEST_F(FileAccessTest, AWriteThatDoesNotReachTheDiskFails) {
  SERMOTA_NEEDS_FILE_SIZE_LIMIT();
  FileHandle h = 0;
  ASSERT_TRUE(File_Create(path("PLEIN.TXT"), 0x20, h));
  // The limit comes after the file is created, so that the create succeeds and the very first byte
  // written is what fails.
  const FileSizeLimit full(0);
  // Starts at a value the call could not give for 3 bytes, to show that a failed write sets the
  // count to 0.
  std::uint16_t n = 99;
  EXPECT_FALSE(File_Write(h, "abc", 3, n));
  EXPECT_EQ(File_LastError(), 29);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(File_WriteLine(h, "mot"));
  EXPECT_EQ(File_LastError(), 29);
  File_Close(h);
}

TEST_F(FileAccessTest, ReportErrorShowsTheFrenchTextAndStops) {
  struct Case {
    const char* name;
    std::function<void()> failure;
    const char* text;
  };
  // The last case makes nothing fail. The error code is then 0, which has no text, so the report
  // falls back on the sentence that names the code.
  const Case cases[] = {
      {"missing file", [&] { FileHandle h; File_OpenRead(path("ABSENT.DAT"), h); }, "Fichier non trouvé."},
      {"directory", [&] { FileHandle h; File_OpenRead(dir_, h); }, "Accès refusé."},
      {"nothing failed", [] {}, "Erreur inconnue (code 0)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One key is queued, to dismiss the message. Each case gets a new backend so that the count of
    // waiting screens below covers that case alone.
    HeadlessBackend& backend = startHeadless("<Esc>");
    // The two flags checked below were set by the previous case, so they must be cleared or they
    // would prove nothing.
    resetProgramState();
    resetFileAccess();
    c.failure();
    File_ReportError();
    EXPECT_TRUE(programState().stopRequested);
    EXPECT_TRUE(programState().backToMenu);
    // The message took exactly the one key given to it: none is left to be read by what comes
    // next.
    EXPECT_EQ(keysLeft(), 0u);
    ASSERT_EQ(backend.waitScreens().size(), 1u);
    const std::string shown = backend.waitScreens().front();
    // The frame before the text and the blanks after it show that the sentence stands alone on its
    // row, with nothing added to it.
    EXPECT_NE(shown.find(std::string("║ ") + c.text + "  "), std::string::npos) << shown;
    EXPECT_EQ(screenRow(14), "");  // the screen is back
  }
}

TEST_F(FileAccessTest, ReportMissingShowsALongNameByItsEnd) {
  HeadlessBackend& backend = startHeadless("<F3>");
  resetProgramState();
  const std::string name = std::string(70, 'a') + std::string(20, 'z');  // 90 characters
  File_ReportMissing(name);
  EXPECT_TRUE(programState().stopRequested);
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_EQ(keysLeft(), 0u);

  // "..." and the name's last 75 characters, where the file's own name is,
  // split where a line is full.
  ASSERT_EQ(backend.waitScreens().size(), 1u);
  // Of the 90 characters the first 15 are dropped, leaving 55 a and 20 z. A row holds 60: the 3
  // dots, the 55 a and 2 z fill one, and the other 18 z begin the next. The name has no blank to
  // break at, so it starts on a row of its own.
  const std::string shown = backend.waitScreens().front();
  EXPECT_NE(shown.find("║ Traitement impossible, le fichier" + std::string(29, ' ') + "║"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("║ ..." + std::string(55, 'a') + "zz  ║"), std::string::npos) << shown;
  EXPECT_NE(shown.find("║ " + std::string(18, 'z') + " est introuvable."), std::string::npos) << shown;
}

TEST_F(FileAccessTest, ProgramDirIsTheExecutablesDirectoryWithItsSeparator) {
  const std::string dir = File_ProgramDir();
  ASSERT_FALSE(dir.empty());
  // The separator at the end lets a file name be appended directly.
  EXPECT_EQ(dir.back(), hostPathSeparator);
  // The exact folder is compared when the environment gives it; otherwise only the form of the
  // result is checked.
  if (const char* build = std::getenv("SERMOTA_BUILD_DIR")) {
    // Both sides are resolved first, so that links or a different spelling of the same folder do
    // not count as a difference.
    EXPECT_EQ(fs::canonical(dir), fs::canonical(build));
  }
}

TEST_F(FileAccessTest, CorpusFileNamesKeepTheWholeFolder) {
  EXPECT_EQ(corpusFileName("STA"), path("CORP.STA"));
  // No such folder exists and none is needed, because the name is only put together. At 300
  // characters it is too long for a length kept in one byte.
  programState().dataDir = std::string(300, 'd') + "/";
  EXPECT_EQ(corpusFileName("STA"), std::string(300, 'd') + "/CORP.STA");
}

}  // namespace
