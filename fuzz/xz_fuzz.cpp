// The xz decoder: any input is decoded or refused with one of its messages,
// and a decoded input is decoded again exactly up to the limit of its size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "xz_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view packed(reinterpret_cast<const char*>(data), size);
  std::string out, error;
  constexpr std::uint64_t limit = std::uint64_t{1} << 24;
  if (!xzDecode(packed, out, error, limit)) {
    fuzzCheck(out.empty(), "a refused input leaves nothing decoded");
    fuzzCheck(error.rfind(" : ", 0) == 0 || error == " est trop grand une fois décompressé",
              "a refusal gives the end of a message");
    return 0;
  }
  fuzzCheck(out.size() <= limit, "the limit holds");
  std::string again, againError;
  fuzzCheck(xzDecode(packed, again, againError, out.size()) && again == out, "the same bytes at a limit of their size");
  if (!out.empty()) {
    fuzzCheck(!xzDecode(packed, again, againError, out.size() - 1) &&
                  againError == " est trop grand une fois décompressé",
              "one byte less is too large");
  }
  return 0;
}
