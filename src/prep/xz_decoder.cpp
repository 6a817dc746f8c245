/*
 * Decodes xz data held in memory into a string. Control runs from the container inwards, through
 * streams, blocks and LZMA2 chunks to range-coded symbols, with one input position and one output
 * position shared along the way. The output doubles as the dictionary, so matches copy from bytes
 * already decoded. Sizes and checksums stored in the container are compared with what was really
 * read and produced. A fault travels up to xzDecode, which empties the output and chooses the
 * message.
 */
#include "xz_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// truncated means that the input ended too soon, corrupt that its contents break the format; the
// distinction serves the final message.
enum class Fault { none, truncated, corrupt, tooLarge, unsupported };

// Assembled byte by byte, so neither alignment nor the host's byte order matters.
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint64_t le64(const std::uint8_t* p) { return std::uint64_t{le32(p)} | std::uint64_t{le32(p + 4)} << 32; }

std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

unsigned be16(const std::uint8_t* p) { return unsigned{p[0]} << 8 | unsigned{p[1]}; }

// ---------------------------------------------------------------- checks

// Both CRCs are taken eight bytes at a time through eight tables.
template <typename Word, Word Polynomial>
struct CrcTables {
  // t[s][i] is the effect of byte i followed by s zero bytes, which lets eight lookups be combined
  // by XOR.
  Word t[8][256];
  CrcTables() {
    for (Word i = 0; i < 256; ++i) {
      Word c = i;
      // The subtraction gives a mask of ones when the low bit is set and 0 otherwise, applying the
      // polynomial without a branch.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (Polynomial & (Word{0} - (c & 1u)));
      t[0][i] = c;
    }
    for (int s = 1; s < 8; ++s)
      for (int i = 0; i < 256; ++i) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  }
};
using Crc32Tables = CrcTables<std::uint32_t, 0xEDB88320u>;
using Crc64Tables = CrcTables<std::uint64_t, 0xC96C5795D7870F42ull>;

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  // Built once, on the first call, even when several threads make it together.
  static const Crc32Tables tables;
  const auto& t = tables.t;
  std::uint32_t c = 0xFFFFFFFFu;
  for (; n >= 8; n -= 8, p += 8) {
    const std::uint32_t a = le32(p) ^ c, b = le32(p + 4);
    // The first of the eight bytes has seven more after it, hence table 7; the last takes table 0.
    // The running CRC is four bytes wide, so it is mixed into a and not into b.
    c = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][b & 0xFF] ^
        t[2][(b >> 8) & 0xFF] ^ t[1][(b >> 16) & 0xFF] ^ t[0][b >> 24];
  }
  for (; n > 0; --n, ++p) c = (c >> 8) ^ t[0][(c ^ *p) & 0xFF];
  return ~c;
}

std::uint64_t crc64(const std::uint8_t* p, std::size_t n) {
  static const Crc64Tables tables;
  const auto& t = tables.t;
  std::uint64_t c = ~0ull;
  for (; n >= 8; n -= 8, p += 8) {
    // Here the running CRC is as wide as the eight bytes read, so it covers them all.
    c ^= le64(p);
    c = t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][(c >> 24) & 0xFF] ^
        t[3][(c >> 32) & 0xFF] ^ t[2][(c >> 40) & 0xFF] ^ t[1][(c >> 48) & 0xFF] ^ t[0][c >> 56];
  }
  for (; n > 0; --n, ++p) c = (c >> 8) ^ t[0][(c ^ *p) & 0xFF];
  return ~c;
}

constexpr std::uint32_t sha256Rounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31, as a shift by 32 bits would be undefined.
std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one 64-byte block into the running state h. The eighth working variable is named k because
// h is already taken by that state.
void sha256Block(std::uint32_t h[8], const std::uint8_t* block) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) w[i] = be32(block + 4 * i);
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + sha256Rounds[i] + w[i];
    const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

std::array<std::uint8_t, 32> sha256(const std::uint8_t* p, std::size_t n) {
  std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // Taken before the loop below, which uses n up.
  const std::uint64_t bits = std::uint64_t{n} * 8;
  for (; n >= 64; n -= 64, p += 64) sha256Block(h, p);
  // The remaining bytes, the 80h marker and the 8-byte length need n + 9 bytes: 55 left over fit
  // in one block of 64, while 56 need two.
  std::uint8_t tail[128] = {};
  std::memcpy(tail, p, n);
  tail[n] = 0x80;
  const std::size_t tailSize = n < 56 ? 64 : 128;
  // The bit count is stored big-endian at the very end, so the bytes are filled from the last one
  // backwards.
  for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  sha256Block(h, tail);
  if (tailSize == 128) sha256Block(h, tail + 64);
  std::array<std::uint8_t, 32> digest{};
  // Most significant byte first: digest[5] is bits 16 to 23 of h[1].
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

// Check types of the stream flags that this decoder verifies, and the size
// of each on disk.
constexpr unsigned checkNone = 0, checkCrc32 = 1, checkCrc64 = 4, checkSha256 = 10;

// The default case stands for SHA-256, since stream() refuses types outside the four constants
// before a block is read.
std::size_t checkSize(unsigned type) {
  switch (type) {
    case checkNone: return 0;
    case checkCrc32: return 4;
    case checkCrc64: return 8;
    default: return 32;
  }
}

bool checkMatches(unsigned type, const std::uint8_t* data, std::size_t n, const std::uint8_t* stored) {
  switch (type) {
    case checkNone: return true;
    case checkCrc32: return crc32(data, n) == le32(stored);
    case checkCrc64: return crc64(data, n) == le64(stored);
    default: {
      const std::array<std::uint8_t, 32> digest = sha256(data, n);
      return std::memcmp(digest.data(), stored, 32) == 0;
    }
  }
}

// ---------------------------------------------------------------- LZMA

constexpr unsigned probInit = 1024;  // one half of the 11-bit probabilities

using Prob = std::uint16_t;

// Three ranges of lengths, counted before the 2 that decodeLzmaChunk adds: low covers 0 to 7, mid
// 8 to 15 and high 16 to 271. The first two keep one tree for each position state, of which there
// are at most 16 because pb is at most 4.
struct LengthProbs {
  Prob choice, choice2;
  Prob low[16][8], mid[16][8];
  Prob high[256];
};

struct LzmaProbs {
  Prob isMatch[12][16];
  Prob isRep[12], isRepG0[12], isRepG1[12], isRepG2[12];
  Prob isRep0Long[12][16];
  // The slot tree depends on the match length: 2, 3 and 4 bytes have their own, longer matches
  // share the fourth.
  Prob distSlot[4][64];
  Prob distSpecial[115];  // reverse trees of the slots 4 to 13
  Prob align[16];
  LengthProbs matchLength, repLength;
  // A context takes 300h entries: 100h for plain literals and 200h for those decoded against a
  // match byte.
  Prob literal[0x300 << 4];  // lc + lp is at most 4 in LZMA2
};

// Lives across chunks: a chunk that asks for no reset goes on with the probabilities, state and
// distances left by the one before.
struct LzmaState {
  LzmaProbs probs;
  unsigned lc = 0, lp = 0, pb = 0;
  unsigned state = 0;
  // The last four distances, latest first, stored less one: 0 means the byte just before.
  std::uint32_t rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
};

template <typename T>
void fillProbs(T& a) {
  // Recurses through the dimensions of an array down to the single probabilities.
  if constexpr (std::is_array_v<T>) {
    for (auto& item : a) fillProbs(item);
  } else {
    a = static_cast<Prob>(probInit);
  }
}

void fillProbs(LengthProbs& l) {
  fillProbs(l.choice), fillProbs(l.choice2), fillProbs(l.low), fillProbs(l.mid), fillProbs(l.high);
}

void resetLzmaState(LzmaState& s) {
  LzmaProbs& p = s.probs;
  fillProbs(p.isMatch), fillProbs(p.isRep), fillProbs(p.isRepG0), fillProbs(p.isRepG1), fillProbs(p.isRepG2);
  fillProbs(p.isRep0Long), fillProbs(p.distSlot), fillProbs(p.distSpecial), fillProbs(p.align);
  fillProbs(p.matchLength), fillProbs(p.repLength);
  // The count depends on lc and lp, so new properties must be stored before the reset. With lc 3
  // and lp 0 it covers 8 contexts.
  std::fill_n(p.literal, std::size_t{0x300} << (s.lc + s.lp), static_cast<Prob>(probInit));
  s.state = 0;
  s.rep0 = s.rep1 = s.rep2 = s.rep3 = 0;
}

// The range decoder of one LZMA2 chunk. Past the chunk's end it reads zeros
// and notes the overrun, which the chunk then refuses.
struct RangeDecoder {
  std::uint32_t range = 0xFFFFFFFFu, code = 0;
  const std::uint8_t* in = nullptr;
  const std::uint8_t* end = nullptr;
  bool overrun = false;

  void normalize() {
    // Runs before a bit is decoded and brings range back to at least 2^24, so that the scaling by
    // 2048ths keeps enough precision.
    if (range < (1u << 24)) {
      range <<= 8;
      code <<= 8;
      if (in < end)
        code |= *in++;
      else
        overrun = true;
    }
  }
  unsigned bit(Prob& p) {
    normalize();
    // p is the chance of a 0 in 2048ths. At 1024 the range splits in half; a decoded 0 then raises
    // p to 1056, a decoded 1 lowers it to 992.
    const std::uint32_t bound = (range >> 11) * p;
    if (code < bound) {
      range = bound;
      p = static_cast<Prob>(p + ((2048u - p) >> 5));
      return 0;
    }
    range -= bound;
    code -= bound;
    p = static_cast<Prob>(p - (p >> 5));
    return 1;
  }
  // m starts as a marker bit and collects the decoded bits below it, which also makes it the index
  // of the next node. With 3 bits 1, 0, 1 it goes 1, 3, 6, 13, and taking off the marker 8 leaves
  // 5.
  unsigned tree(Prob* probs, int bits) {
    unsigned m = 1;
    for (int i = 0; i < bits; ++i) m = (m << 1) | bit(probs[m]);
    return m - (1u << bits);
  }
  // Walks the tree in the same way, but the first bit decoded is the lowest of the result: 1, 0, 0
  // gives 1 here and 4 in tree().
  unsigned reverseTree(Prob* probs, int bits) {
    unsigned m = 1, r = 0;
    for (int i = 0; i < bits; ++i) {
      const unsigned b = bit(probs[m]);
      m = (m << 1) | b;
      r |= b << i;
    }
    return r;
  }
  // Bits at even odds, highest first: the range is halved and no probability is consulted or
  // adapted.
  std::uint32_t direct(int bits) {
    std::uint32_t r = 0;
    for (int i = 0; i < bits; ++i) {
      normalize();
      range >>= 1;
      const std::uint32_t b = code >= range ? 1u : 0u;
      // The mask subtracts range when the bit is 1 and nothing when it is 0.
      code -= range & (0u - b);
      r = (r << 1) | b;
    }
    return r;
  }
  // With choice 1, choice2 0 and 5 from the mid tree the result is 13, which means a match of 15
  // bytes.
  unsigned length(LengthProbs& l, unsigned posState) {
    if (!bit(l.choice)) return tree(l.low[posState], 3);
    if (!bit(l.choice2)) return 8 + tree(l.mid[posState], 3);
    return 16 + tree(l.high, 8);
  }
};

// Decodes one LZMA chunk of `unpacked` bytes into out[pos...] (already
// sized), from exactly `packedSize` bytes. `dictStart` is where the current
// dictionary began in `out`: no distance reaches before it.
Fault decodeLzmaChunk(LzmaState& s, const std::uint8_t* packed, std::size_t packedSize, std::uint8_t* out,
                      std::size_t pos, std::size_t unpacked, std::size_t dictStart, std::uint32_t dictSize) {
  // Five bytes start the range coder: a zero, then the four that fill code.
  if (packedSize < 5 || packed[0] != 0) return Fault::corrupt;
  RangeDecoder rc;
  rc.code = be32(packed + 1);
  rc.in = packed + 5;
  rc.end = packed + packedSize;
  const std::size_t end = pos + unpacked;
  const unsigned pbMask = (1u << s.pb) - 1, lpMask = (1u << s.lp) - 1, lc = s.lc;
  LzmaProbs& p = s.probs;
  // Worked on as local copies and stored back after the loop for the next chunk.
  unsigned state = s.state;
  std::uint32_t rep0 = s.rep0, rep1 = s.rep1, rep2 = s.rep2, rep3 = s.rep3;
  Fault fault = Fault::none;
  while (pos < end) {
    // Positions count from the dictionary's start, not from the start of out, so the contexts do
    // not depend on earlier blocks or streams.
    const std::size_t dictPos = pos - dictStart;
    const unsigned posState = static_cast<unsigned>(dictPos) & pbMask;
    if (!rc.bit(p.isMatch[state][posState])) {
      // The first byte of a dictionary has no predecessor and takes 0 as its context.
      const unsigned prev = dictPos > 0 ? out[pos - 1] : 0u;
      // The context joins the low lp bits of the position to the top lc bits of the previous byte:
      // with lc 3, lp 0 and a previous byte of 61h it is 3.
      Prob* probs = p.literal + 0x300 * (((static_cast<unsigned>(dictPos) & lpMask) << lc) + (prev >> (8 - lc)));
      unsigned symbol = 1;
      // States from 7 up mean that the last symbol was a match. The byte at the latest distance
      // then guides the literal until the first bit that differs, after which the plain tree
      // finishes it.
      if (state >= 7) {
        if (rep0 >= dictPos) {
          fault = Fault::corrupt;
          break;
        }
        unsigned match = out[pos - rep0 - 1];
        do {
          const unsigned matchBit = (match >> 7) & 1;
          match <<= 1;
          // The two trees above the plain one are chosen by the bit that the match byte predicts.
          const unsigned b = rc.bit(probs[0x100 + (matchBit << 8) + symbol]);
          symbol = (symbol << 1) | b;
          if (b != matchBit) break;
        } while (symbol < 0x100);
      }
      while (symbol < 0x100) symbol = (symbol << 1) | rc.bit(probs[symbol]);
      // The cast drops the marker bit at 100h.
      out[pos++] = static_cast<std::uint8_t>(symbol);
      // Literals lead the state back towards 0: from 10 it goes to 4, then 1, then 0.
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    unsigned length;
    if (rc.bit(p.isRep[state])) {
      if (!rc.bit(p.isRepG0[state])) {
        // A short repeat copies a single byte at the latest distance; no length follows and the
        // distances keep their order.
        if (!rc.bit(p.isRep0Long[state][posState])) {
          if (rep0 >= dictPos) {
            fault = Fault::corrupt;
            break;
          }
          state = state < 7 ? 9 : 11;
          out[pos] = out[pos - rep0 - 1];
          ++pos;
          continue;
        }
      } else {
        // The chosen older distance moves to the front and those ahead of it shift back. Taking
        // rep2 from 5, 6, 7, 8 leaves 7, 5, 6, 8.
        std::uint32_t distance;
        if (!rc.bit(p.isRepG1[state])) {
          distance = rep1;
        } else {
          if (!rc.bit(p.isRepG2[state])) {
            distance = rep2;
          } else {
            distance = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = distance;
      }
      length = rc.length(p.repLength, posState);
      state = state < 7 ? 8 : 11;
    } else {
      // A new distance pushes out the oldest; rep0 is filled in below, once the length has chosen
      // the slot tree.
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      length = rc.length(p.matchLength, posState);
      state = state < 7 ? 7 : 10;
      const unsigned slot = rc.tree(p.distSlot[length < 3 ? length : 3], 6);
      if (slot < 4) {
        rep0 = slot;
      } else {
        // A slot fixes the two top bits of the distance and the number of bits below them. Slot 10
        // has 4 lower bits and starts at 32, so it covers 32 to 47.
        const int directBits = static_cast<int>(slot >> 1) - 1;
        rep0 = (2u | (slot & 1u)) << directBits;
        if (slot < 14) {
          // This offset packs the trees end to end, with nodes numbered from 1: slot 4 uses entry
          // 1, slot 5 entry 2, and slot 13 ends at entry 114, the last of the array.
          rep0 += rc.reverseTree(p.distSpecial + (rep0 - slot), directBits);
        } else {
          // Far distances take their middle bits at even odds; the lowest four alone have adaptive
          // probabilities.
          rep0 += rc.direct(directBits - 4) << 4;
          rep0 += rc.reverseTree(p.align, 4);
        }
      }
    }
    // A distance past the data since the dictionary's start (the end marker
    // among them, which LZMA2 does not use) or past the dictionary.
    const std::size_t count = length + 2;
    if (rep0 >= dictPos || rep0 >= dictSize || count > end - pos) {
      fault = Fault::corrupt;
      break;
    }
    std::uint8_t* to = out + pos;
    const std::uint8_t* from = to - rep0 - 1;
    // Separate ranges are copied at once. Overlapping ones must go forward byte by byte, because
    // the copy reads what it has just written: distance 1 and count 5 repeat the last byte five
    // times.
    if (std::size_t{rep0} + 1 >= count) {
      std::memcpy(to, from, count);
    } else {
      for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
    }
    pos += count;
  }
  s.state = state;
  s.rep0 = rep0, s.rep1 = rep1, s.rep2 = rep2, s.rep3 = rep3;
  if (fault != Fault::none) return fault;
  // A last normalisation may draw in the final byte. The chunk must then have used its input
  // exactly and left code at 0.
  rc.normalize();
  if (rc.overrun || rc.in != rc.end || rc.code != 0) return Fault::corrupt;
  return Fault::none;
}

// ---------------------------------------------------------------- container

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  std::size_t left() const { return size - pos; }
};

// A variable-length integer of at most nine bytes, read from data[at..end),
// in its shortest form.
Fault readVli(const std::uint8_t* data, std::size_t end, std::size_t& at, std::uint64_t& value, Fault whenShort) {
  value = 0;
  // Seven bits a byte, lowest first: 80h 01h is 128.
  for (int i = 0; i < 9; ++i) {
    // The caller names the fault: inside a block header, whose size is known, running out is
    // corruption; in the index it is truncation.
    if (at >= end) return whenShort;
    const std::uint8_t b = data[at++];
    value |= std::uint64_t{b & 0x7Fu} << (7 * i);
    // A closing zero byte would merely lengthen the number, so 81h 00h is refused although its
    // value would be 1.
    if ((b & 0x80) == 0) return b == 0 && i > 0 ? Fault::corrupt : Fault::none;
  }
  return Fault::corrupt;
}

struct Decoder {
  Input in;
  std::string& out;
  std::size_t pos = 0;  // bytes decoded into `out`
  // Caps the decoded size of the streams together, as pos is not reset between them.
  std::uint64_t limit;
  std::string unsupported;  // the message of Fault::unsupported
  LzmaState lzma;

  // Enlarges out without moving pos. The buffer may be reallocated, so pointers into it must be
  // taken after this call.
  Fault ensureRoom(std::size_t more) {
    if (pos + more > limit) return Fault::tooLarge;
    if (out.size() < pos + more) out.resize(pos + more);
    return Fault::none;
  }

  Fault lzma2(std::uint32_t dictSize) {
    // A block cannot lean on the one before: its first chunk must reset the dictionary, and its
    // first LZMA chunk must bring properties.
    bool needDictReset = true, needProps = true;
    std::size_t dictStart = pos;
    while (true) {
      if (in.left() < 1) return Fault::truncated;
      const unsigned control = in.data[in.pos++];
      // A zero control byte ends the chunks and is the sole successful way out.
      if (control == 0) return Fault::none;
      const bool dictReset = control == 1 || control >= 0xE0;
      if (dictReset) {
        dictStart = pos;
        needDictReset = false;
        // A chunk of E0h or more brings its properties itself just below; after an uncompressed
        // reset the next LZMA chunk has to bring them.
        needProps = true;
      } else if (needDictReset) {
        return Fault::corrupt;
      }
      if (control < 0x80) {
        // Below 80h, 1 is an uncompressed chunk with a dictionary reset and 2 one without; the
        // other values are undefined.
        if (control > 2) return Fault::corrupt;
        if (in.left() < 2) return Fault::truncated;
        // Sizes are stored less one, so a chunk is not empty and can reach 65536 bytes.
        const std::size_t size = be16(in.data + in.pos) + 1u;
        in.pos += 2;
        if (in.left() < size) return Fault::truncated;
        if (const Fault f = ensureRoom(size); f != Fault::none) return f;
        std::memcpy(out.data() + pos, in.data + in.pos, size);
        in.pos += size;
        pos += size;
        continue;
      }
      // 0 continues, 1 resets the state, 2 also brings properties, and 3 resets the dictionary as
      // well.
      const unsigned reset = (control >> 5) & 3;
      const std::size_t header = reset >= 2 ? 5 : 4;
      if (in.left() < header) return Fault::truncated;
      // The low five bits of the control byte extend the 16-bit size, for up to 2 MiB.
      const std::size_t unpacked = ((std::size_t{control & 0x1Fu} << 16) | be16(in.data + in.pos)) + 1;
      const std::size_t packedSize = be16(in.data + in.pos + 2) + 1u;
      if (reset >= 2) {
        // One byte packs (pb * 5 + lp) * 9 + lc: 93 gives lc 3, lp 0 and pb 2.
        unsigned props = in.data[in.pos + 4];
        if (props >= 9 * 5 * 5) return Fault::corrupt;
        const unsigned lc = props % 9;
        props /= 9;
        const unsigned lp = props % 5, pb = props / 5;
        if (lc + lp > 4) return Fault::corrupt;
        lzma.lc = lc, lzma.lp = lp, lzma.pb = pb;
        needProps = false;
      } else if (needProps) {
        return Fault::corrupt;
      }
      in.pos += header;
      // Must follow the properties, which decide how many literal probabilities are set.
      if (reset >= 1) resetLzmaState(lzma);
      if (in.left() < packedSize) return Fault::truncated;
      if (const Fault f = ensureRoom(unpacked); f != Fault::none) return f;
      const Fault f = decodeLzmaChunk(lzma, in.data + in.pos, packedSize, reinterpret_cast<std::uint8_t*>(out.data()),
                                      pos, unpacked, dictStart, dictSize);
      if (f != Fault::none) return f;
      in.pos += packedSize;
      pos += unpacked;
    }
  }

  Fault refuseFilter(std::uint64_t id) {
    static constexpr const char* names[] = {"delta", "BCJ x86", "BCJ PowerPC", "BCJ IA-64", "BCJ ARM",
                                            "BCJ ARM-Thumb", "BCJ SPARC", "BCJ ARM64", "BCJ RISC-V"};
    std::string name;
    // The names begin at filter 3; other numbers are written in hexadecimal.
    if (id >= 0x03 && id <= 0x0B) {
      name = names[id - 3];
    } else {
      static constexpr char hex[] = "0123456789ABCDEF";
      name = "n° 0x";
      bool digits = false;
      for (int shift = 60; shift >= 0; shift -= 4) {
        const unsigned d = static_cast<unsigned>(id >> shift) & 15u;
        // Skips leading zeros but keeps the last digit, so 0 is still printed.
        if (d == 0 && !digits && shift > 0) continue;
        digits = true;
        name += hex[d];
      }
    }
    unsupported = " : le filtre xz « " + name + " » n'est pas pris en charge (décompressez le fichier avant)";
    return Fault::unsupported;
  }

  // One block; `records` receives its unpadded and uncompressed sizes.
  Fault block(unsigned check, std::vector<std::uint64_t>& records) {
    const std::size_t start = in.pos;
    // stream() has already seen that this byte is not 0, so the header has at least 8 bytes.
    const std::size_t headerSize = (std::size_t{in.data[start]} + 1) * 4;
    if (in.left() < headerSize) return Fault::truncated;
    const std::uint8_t* h = in.data + start;
    // Verified before the fields are interpreted; the header's last four bytes hold the CRC of the
    // rest.
    if (crc32(h, headerSize - 4) != le32(h + headerSize - 4)) return Fault::corrupt;
    const unsigned flags = h[1];
    if (flags & 0x3C) return Fault::corrupt;
    const std::size_t fieldsEnd = headerSize - 4;
    std::size_t at = 2;
    std::uint64_t declaredPacked = 0, declaredUnpacked = 0;
    if (flags & 0x40) {
      // The two optional sizes are kept until the data is decoded, then compared with the real
      // ones.
      if (readVli(h, fieldsEnd, at, declaredPacked, Fault::corrupt) != Fault::none || declaredPacked == 0)
        return Fault::corrupt;
    }
    if (flags & 0x80) {
      if (readVli(h, fieldsEnd, at, declaredUnpacked, Fault::corrupt) != Fault::none) return Fault::corrupt;
    }
    const unsigned filters = (flags & 3) + 1;
    std::uint32_t dictSize = 0;
    for (unsigned i = 0; i < filters; ++i) {
      std::uint64_t id = 0, propsSize = 0;
      if (readVli(h, fieldsEnd, at, id, Fault::corrupt) != Fault::none ||
          readVli(h, fieldsEnd, at, propsSize, Fault::corrupt) != Fault::none || propsSize > fieldsEnd - at)
        return Fault::corrupt;
      const bool last = i + 1 == filters;
      // 21h is LZMA2, which must close the chain. Since other filters are refused, a block is
      // decoded when LZMA2 stands alone.
      if (id == 0x21) {
        if (!last || propsSize != 1) return Fault::corrupt;
        const unsigned bits = h[at];
        if (bits > 40) return Fault::corrupt;
        // The size alternates between 2 and 3 times a power of two: 0 gives 4 KiB, 1 gives 6 KiB,
        // and 40 stands for 4 GiB less one byte.
        dictSize = bits == 40 ? 0xFFFFFFFFu : (2u | (bits & 1u)) << (bits / 2 + 11);
      } else {
        return refuseFilter(id);
      }
      at += static_cast<std::size_t>(propsSize);
    }
    for (; at < fieldsEnd; ++at)
      if (h[at] != 0) return Fault::corrupt;
    in.pos = start + headerSize;
    const std::size_t dataStart = in.pos, outStart = pos;
    if (const Fault f = lzma2(dictSize); f != Fault::none) return f;
    const std::uint64_t packedSize = in.pos - dataStart, unpackedSize = pos - outStart;
    if ((flags & 0x40 && declaredPacked != packedSize) || (flags & 0x80 && declaredUnpacked != unpackedSize))
      return Fault::corrupt;
    // Zeros bring the block to a multiple of four bytes before its check.
    while ((in.pos - start) % 4 != 0) {
      if (in.left() < 1) return Fault::truncated;
      if (in.data[in.pos++] != 0) return Fault::corrupt;
    }
    const std::size_t size = checkSize(check);
    if (in.left() < size) return Fault::truncated;
    if (!checkMatches(check, reinterpret_cast<const std::uint8_t*>(out.data()) + outStart, pos - outStart,
                      in.data + in.pos))
      return Fault::corrupt;
    in.pos += size;
    // The padding is left out: a header of 12, data of 21 and a check of 4 give 37.
    records.push_back(headerSize + packedSize + size);
    records.push_back(unpackedSize);
    return Fault::none;
  }

  Fault stream() {
    static constexpr std::uint8_t magic[6] = {0xFD, '7', 'z', 'X', 'Z', 0x00};
    // Too short for a stream header: what is there decides between a cut xz file and data that is
    // something else.
    if (in.left() < 12)
      return std::memcmp(in.data + in.pos, magic, in.left() < 6 ? in.left() : 6) == 0 ? Fault::truncated : Fault::corrupt;
    const std::uint8_t* header = in.data + in.pos;
    if (std::memcmp(header, magic, 6) != 0) return Fault::corrupt;
    // The CRC covers the two flag bytes alone, not the magic before them.
    if (crc32(header + 6, 2) != le32(header + 8) || header[6] != 0 || (header[7] & 0xF0) != 0) return Fault::corrupt;
    const unsigned check = header[7];
    if (check != checkNone && check != checkCrc32 && check != checkCrc64 && check != checkSha256) {
      unsupported = " : le contrôle d'intégrité xz n° " + std::to_string(check) + " n'est pas pris en charge";
      return Fault::unsupported;
    }
    in.pos += 12;
    std::vector<std::uint64_t> records;  // unpadded and uncompressed size of each block
    while (true) {
      if (in.left() < 1) return Fault::truncated;
      // A block header cannot start with 0, so a zero here marks the index.
      if (in.data[in.pos] == 0) break;
      if (const Fault f = block(check, records); f != Fault::none) return f;
    }
    const std::size_t indexStart = in.pos++;
    std::uint64_t count = 0;
    if (const Fault f = readVli(in.data, in.size, in.pos, count, Fault::truncated); f != Fault::none) return f;
    if (count != records.size() / 2) return Fault::corrupt;
    // The index must list the same sizes in the order in which the blocks were decoded.
    for (const std::uint64_t expected : records) {
      std::uint64_t value = 0;
      if (const Fault f = readVli(in.data, in.size, in.pos, value, Fault::truncated); f != Fault::none) return f;
      if (value != expected) return Fault::corrupt;
    }
    // The index padding comes before its CRC and is covered by it.
    while ((in.pos - indexStart) % 4 != 0) {
      if (in.left() < 1) return Fault::truncated;
      if (in.data[in.pos++] != 0) return Fault::corrupt;
    }
    if (in.left() < 4) return Fault::truncated;
    if (crc32(in.data + indexStart, in.pos - indexStart) != le32(in.data + in.pos)) return Fault::corrupt;
    in.pos += 4;
    const std::uint64_t indexSize = in.pos - indexStart;
    if (in.left() < 12) return Fault::truncated;
    const std::uint8_t* footer = in.data + in.pos;
    // The footer stores the index size, CRC included, in units of four bytes less one, and repeats
    // the header's flags.
    if (crc32(footer + 4, 6) != le32(footer) || (std::uint64_t{le32(footer + 4)} + 1) * 4 != indexSize ||
        footer[8] != header[6] || footer[9] != header[7] || footer[10] != 'Y' || footer[11] != 'Z')
      return Fault::corrupt;
    in.pos += 12;
    return Fault::none;
  }

  Fault all() {
    // Empty input counts as truncated, not as an empty result.
    if (in.size == 0) return Fault::truncated;
    while (true) {
      // Streams laid end to end append their data to the same output.
      if (const Fault f = stream(); f != Fault::none) return f;
      // Stream padding: zeros in groups of four, then the end or a stream.
      const std::size_t paddingStart = in.pos;
      while (in.pos < in.size && in.data[in.pos] == 0) ++in.pos;
      if ((in.pos - paddingStart) % 4 != 0) return Fault::corrupt;
      if (in.pos == in.size) return Fault::none;
    }
  }
};

}  // namespace

bool xzDecode(std::string_view packed, std::string& out, std::string& error, std::uint64_t limit) {
  out.clear();
  // The initialisers follow the order of Decoder's members, so reordering those would break this
  // line. The input is borrowed for the length of the call.
  Decoder d{{reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()}, out, 0, limit, {}, {}};
  const Fault f = d.all();
  // Cuts the output to the decoded length, or empties it so that a failure leaves no partial data.
  out.resize(f == Fault::none ? d.pos : 0);
  switch (f) {
    case Fault::none: return true;
    case Fault::truncated: error = " : fichier xz tronqué"; break;
    case Fault::corrupt: error = " : données xz corrompues"; break;
    case Fault::tooLarge: error = " est trop grand une fois décompressé"; break;
    case Fault::unsupported: error = d.unsupported; break;
  }
  return false;
}
