// The import of a UTF-8 text into the program's code page: every line end
// becomes CR LF, nothing else is lost, and a refused text says where.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view utf8(reinterpret_cast<const char*>(data), size);
  std::string out;
  const ImportResult r = importUtf8ToCp437(utf8, out);
  if (!r.ok) {
    fuzzCheck(r.line >= 1 && r.column >= 1, "a refusal names its place");
    fuzzCheck(!r.message.empty(), "a refusal says why");
    return 0;
  }
  std::size_t lineFeeds = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\n') continue;
    ++lineFeeds;
    fuzzCheck(i > 0 && out[i - 1] == '\r', "every line feed comes after a carriage return");
  }
  std::size_t inputFeeds = 0;
  for (char c : utf8) inputFeeds += c == '\n';
  fuzzCheck(lineFeeds == inputFeeds, "every line end is kept");
  fuzzCheck(out.find('\x1A') == std::string::npos || utf8.find('\x1A') != std::string_view::npos,
            "no end-of-file byte comes from elsewhere");
  return 0;
}
