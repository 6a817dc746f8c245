// The line reader under every text file of the program: lines of at most
// 255 characters, without their line ends, read to the end of any file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "corpus/file_access.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzStartProgram("");
  fuzzWrite("LINES.TXT", {reinterpret_cast<const char*>(data), size});
  LineReader reader;
  fuzzCheck(File_OpenText(fuzzPath("LINES.TXT"), reader), "the file opens");
  std::string line;
  std::size_t lines = 0;
  std::size_t kept = 0;
  while (!reader.atEnd) {
    fuzzCheck(File_ReadLine(reader, line), "every read succeeds");
    fuzzCheck(++lines <= size + 1, "every line takes a byte of the file");
    fuzzCheck(line.size() <= 255, "a line keeps at most 255 characters");
    for (char c : line) fuzzCheck(c != '\r' && c != '\n' && c != '\x1A', "no line end inside a line");
    kept += line.size();
  }
  fuzzCheck(kept <= size, "no byte read twice");
  fuzzCheck(File_Close(reader.handle), "the file closes");
  return 0;
}
