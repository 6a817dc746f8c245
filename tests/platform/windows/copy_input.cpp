// A stand-in printer command for the tests: copies its standard input to the
// file named by its first argument and ends with the status given as the
// second (0 when absent); with "--stop N" after them it reads N bytes only
// and ends, as a printer that goes off line; with "--hold N" it reads nothing
// for N milliseconds, as a printer that is busy.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  _setmode(_fileno(stdin), _O_BINARY);  // every byte as sent, Ctrl+Z and CR included
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 2;
  if (argc >= 5 && std::strcmp(argv[3], "--hold") == 0) Sleep(static_cast<DWORD>(std::atol(argv[4])));
  long limit = -1;
  if (argc >= 5 && std::strcmp(argv[3], "--stop") == 0) limit = std::atol(argv[4]);
  int c;
  while (limit != 0 && (c = std::getchar()) != EOF) {
    std::fputc(c, out);
    if (limit > 0) --limit;
  }
  std::fclose(out);
  return argc >= 3 ? std::atoi(argv[2]) : 0;
}
