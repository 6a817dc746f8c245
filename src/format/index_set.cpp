/*
 * Writes and reads the manifest of a file set and computes the checksums it lists. A checksum goes
 * through checksumStart, any number of checksumAdd calls in byte order, then checksumEnd;
 * checksumOf does all three for bytes already in memory. SetChecksum carries the unfinished
 * 32-byte stripe from one piece to the next. parseIndexSet accepts what writeIndexSet produces for
 * valid, distinct extensions, as long as the text stays within indexSetMaxBytes.
 */
#include "format/index_set.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr std::string_view firstLine = "SERMOTA-INDEX 1";

// The constants and mixing steps are those of XXH64, but checksumEnd treats short input and the
// tail differently, so the results do not match that hash in general. Changing any of them
// invalidates the checksums in existing manifests.
constexpr std::uint64_t prime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t prime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t prime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t prime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t prime5 = 0x27D4EB2F165667C5ULL;

// n must lie between 1 and 63, since a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t v, int n) { return (v << n) | (v >> (64 - n)); }

// Eight bytes as a little-endian number, whatever the machine's order.
std::uint64_t word(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t input) { return rotl(lane + input * prime2, 31) * prime1; }

void stripe(SetChecksum& sum, const std::uint8_t* p) {
  for (std::size_t i = 0; i < 4; ++i) sum.lanes[i] = round(sum.lanes[i], word(p + 8 * i));
}

bool isExtensionChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The whole text must be a number that fits T: trailing characters and overflow both give false.
template <typename T>
bool number(std::string_view text, T& value, int base) {
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

SetChecksum checksumStart() {
  SetChecksum sum;
  // Unsigned arithmetic wraps by definition, so 0 - prime1 is well defined.
  sum.lanes = {prime1 + prime2, prime2, 0, 0 - prime1};
  return sum;
}

// With 20 bytes pending, a piece of 50 gives 12 to complete the stripe, 32 are mixed directly from
// the input, and 6 stay pending.
void checksumAdd(SetChecksum& sum, const void* data, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  sum.total += count;
  if (sum.pendingCount > 0) {
    const std::size_t take = std::min(count, sum.pending.size() - sum.pendingCount);
    std::memcpy(sum.pending.data() + sum.pendingCount, p, take);
    sum.pendingCount += take;
    p += take;
    count -= take;
    // The piece was used up without filling the stripe; going on would reset pendingCount to 0 at
    // the end and lose the bytes.
    if (sum.pendingCount < sum.pending.size()) return;
    stripe(sum, sum.pending.data());
    sum.pendingCount = 0;
  }
  for (; count >= sum.pending.size(); p += sum.pending.size(), count -= sum.pending.size()) stripe(sum, p);
  if (count > 0) std::memcpy(sum.pending.data(), p, count);
  sum.pendingCount = count;
}

// The state is not changed, so more bytes may be added afterwards.
std::uint64_t checksumEnd(const SetChecksum& sum) {
  std::uint64_t h = rotl(sum.lanes[0], 1) + rotl(sum.lanes[1], 7) + rotl(sum.lanes[2], 12) + rotl(sum.lanes[3], 18);
  for (const std::uint64_t lane : sum.lanes) h = (h ^ round(0, lane)) * prime1 + prime4;
  h += sum.total;
  for (std::size_t i = 0; i < sum.pendingCount; ++i) h = rotl(h ^ (sum.pending[i] * prime5), 11) * prime1;
  h ^= h >> 33;
  h *= prime2;
  h ^= h >> 29;
  h *= prime3;
  h ^= h >> 32;
  return h;
}

std::uint64_t checksumOf(std::string_view bytes) {
  SetChecksum sum = checksumStart();
  checksumAdd(sum, bytes.data(), bytes.size());
  return checksumEnd(sum);
}

std::string writeIndexSet(const IndexSet& set) {
  std::string out(firstLine);
  out += "\r\n";
  for (const IndexSetFile& f : set.files) {
    char hex[17];
    const auto r = std::to_chars(hex, hex + 16, f.checksum, 16);
    const std::string digits(hex, r.ptr);
    // Padding to 16 digits is required, since parseIndexSet refuses any other length: 1f is
    // written as fourteen zeros and "1f".
    out += f.extension + " " + std::to_string(f.size) + " " + std::string(16 - digits.size(), '0') + digits + "\r\n";
  }
  return out;
}

bool parseIndexSet(std::string_view text, IndexSet& set) {
  set.files.clear();
  bool sound = text.size() <= indexSetMaxBytes;
  bool first = true;
  while (sound && !text.empty()) {
    // The last line needs its CR LF too, so a manifest cut off in the middle of a line is refused.
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      sound = false;
      break;
    }
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 2);
    if (first) {
      sound = line == firstLine;
      first = false;
      continue;
    }
    const std::size_t a = line.find(' ');
    const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    if (b == std::string_view::npos) {
      sound = false;
      break;
    }
    IndexSetFile f;
    f.extension = std::string(line.substr(0, a));
    // This takes everything after the second space, so a fourth item on the line fails the length
    // or digit check.
    const std::string_view hex = line.substr(b + 1);
    sound = !f.extension.empty() && f.extension.size() <= 3 && hex.size() == 16;
    for (const char c : f.extension) sound = sound && isExtensionChar(c);
    for (const char c : hex) sound = sound && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    sound = sound && number(line.substr(a + 1, b - a - 1), f.size, 10) && number(hex, f.checksum, 16);
    for (const IndexSetFile& other : set.files) sound = sound && other.extension != f.extension;
    if (sound) set.files.push_back(f);
  }
  // first is still true for an empty text, which is refused; the first line alone is accepted as a
  // set without files.
  if (first || !sound) {
    set.files.clear();
    return false;
  }
  return true;
}
