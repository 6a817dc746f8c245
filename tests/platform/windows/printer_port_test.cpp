// The printer devices on Windows: the default file beside the start
// directory (a file even under a device's name), a file named by the
// environment, and a command fed through its standard input.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host_files.h"
#include "platform/printer_port.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) { return readFileBytes(path); }

void setVariable(const wchar_t* name, const std::string& value) {
  SetEnvironmentVariableW(name, value.empty() ? nullptr : fs::path(value).c_str());
}

class WindowsPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPrinterPort();
    resetHostFiles();
    setVariable(L"SERMOTA_PRINTER", "");
    setVariable(L"SERMOTA_PRINTER1", "");
    dir_ = makeTempDir("sermota-lpt-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    resetPrinterPort();
    setVariable(L"SERMOTA_PRINTER1", "");
    removeTree(dir_);
  }
  static bool send(std::string_view bytes) {
    for (char c : bytes)
      if (!Port_WriteByte(static_cast<std::uint8_t>(c))) return false;
    return true;
  }
  std::string command(const std::string& arguments) const {
    return "|" + Host_ExecutableDir() + "copy_input.exe " + arguments;
  }
  std::string dir_;
};

TEST_F(WindowsPrinter, DefaultFileIsAFileUnderTheDeviceNameAndRunsFollowEachOther) {
  const std::string file = dir_ + "\\LPT1.txt";
  EXPECT_EQ(Port_Destination(1, file), file);
  ASSERT_TRUE(Port_Open(1, file));
  EXPECT_TRUE(send("ab\n\r\x0c\x1a"));
  EXPECT_TRUE(Port_Close());
  ASSERT_TRUE(Port_Open(1, file));
  EXPECT_TRUE(send("c"));
  EXPECT_TRUE(Port_Close());
  EXPECT_EQ(readAll(file), std::string("ab\n\r\x0c\x1a" "c"));
}

TEST_F(WindowsPrinter, VariableNamesAFileOrACommand) {
  setVariable(L"SERMOTA_PRINTER1", dir_ + "\\named.prn");
  EXPECT_EQ(Port_Destination(1, dir_ + "\\LPT1.txt"), dir_ + "\\named.prn");
  ASSERT_TRUE(Port_Open(1, dir_ + "\\LPT1.txt"));
  EXPECT_TRUE(send("to file"));
  EXPECT_TRUE(Port_Close());
  EXPECT_EQ(readAll(dir_ + "\\named.prn"), "to file");
  EXPECT_FALSE(fs::exists(dir_ + "\\LPT1.txt"));

  setVariable(L"SERMOTA_PRINTER1", command(dir_ + "\\piped.prn"));
  ASSERT_TRUE(Port_Open(1, dir_ + "\\LPT1.txt"));
  EXPECT_TRUE(send(std::string("to command\n\r\x1a\0end", 17)));
  EXPECT_TRUE(Port_Close());
  EXPECT_EQ(readAll(dir_ + "\\piped.prn"), std::string("to command\n\r\x1a\0end", 17));
}

TEST_F(WindowsPrinter, CommandFailuresAreSeen) {
  // A command that cannot be started.
  Port_SetDestinationOverride("|sermota-no-such-command.exe");
  EXPECT_FALSE(Port_Open(1, dir_ + "\\LPT1.txt"));
  EXPECT_EQ(Host_LastError(), 2);
  EXPECT_FALSE(Port_IsOpen());
  // A command that ends with a failure status.
  Port_SetDestinationOverride(command(dir_ + "\\a.prn 3"));
  ASSERT_TRUE(Port_Open(1, dir_ + "\\LPT1.txt"));
  EXPECT_TRUE(send("x"));
  EXPECT_FALSE(Port_Close());
  // A command that stops reading: the bytes after it are refused.
  Port_SetDestinationOverride(command(dir_ + "\\b.prn 0 --stop 5"));
  ASSERT_TRUE(Port_Open(1, dir_ + "\\LPT1.txt"));
  bool refused = false;
  for (int i = 0; i < 1000000 && !refused; ++i) refused = !Port_WriteByte('y');
  EXPECT_TRUE(refused);
  Port_Close();
  EXPECT_EQ(readAll(dir_ + "\\b.prn"), "yyyyy");
}

int hookCalls = 0;
bool waitAQuarterSecond(std::int64_t waited) {
  ++hookCalls;
  return waited < 250;
}

TEST_F(WindowsPrinter, ACommandThatDoesNotReadIsWaitedForAsTheHookSays) {
  // The command reads nothing for a long time: once the pipe is full, the
  // writes wait, asking the hook, which gives up after a quarter of a second;
  // the close waits as long, then stops the command.
  Port_SetDestinationOverride(command(dir_ + "\\c.prn 0 --hold 20000"));
  Port_SetWaitHook(waitAQuarterSecond);
  hookCalls = 0;
  ASSERT_TRUE(Port_Open(1, dir_ + "\\LPT1.txt"));
  const DWORD start = GetTickCount();
  bool refused = false;
  for (int i = 0; i < 1 << 20 && !refused; ++i) refused = !Port_WriteByte('z');
  EXPECT_TRUE(refused);
  EXPECT_GE(hookCalls, 2);
  hookCalls = 0;
  EXPECT_FALSE(Port_Close());
  EXPECT_GE(hookCalls, 2);
  EXPECT_LT(GetTickCount() - start, 15000u);  // given up long before the command reads
}

}  // namespace
