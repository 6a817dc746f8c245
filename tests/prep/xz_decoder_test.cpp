// The project's own .xz decoder: damaged and hostile files in every build;
// where liblzma is linked, streams it makes and the reference treebanks
// decode to exactly what liblzma gives.
#include "xz_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifdef SERMOTA_HAVE_LZMA
#include "prep/liblzma_reference.h"
#endif

namespace {

namespace fs = std::filesystem;

// 158 bytes of text in three blocks (CRC64), each starting with a
// dictionary reset at an offset that is not a multiple of 16.
const std::uint8_t threeBlocks[] = {
    0xFD, 0x37, 0x7A, 0x58, 0x5A, 0x00, 0x00, 0x04, 0xE6, 0xD6, 0xB4, 0x46, 0x02, 0x00, 0x21, 0x01, 0x16, 0x00, 0x00,
    0x00, 0x74, 0x2F, 0xE5, 0xA3, 0xE0, 0x00, 0x3B, 0x00, 0x36, 0x5D, 0x00, 0x3A, 0x9B, 0x80, 0x05, 0x41, 0xDE, 0xC1,
    0x33, 0x4F, 0x0F, 0xD2, 0x5F, 0xC5, 0x9D, 0xF2, 0xDE, 0xF1, 0xFE, 0x81, 0x64, 0x78, 0xB5, 0x51, 0x1A, 0x55, 0x5A,
    0xD5, 0xB6, 0x2B, 0x1B, 0xA1, 0xE6, 0x3E, 0x2F, 0x0B, 0xB3, 0x9C, 0xEE, 0x83, 0x7C, 0x7C, 0x44, 0x2B, 0x2E, 0x97,
    0x22, 0xED, 0x95, 0x1F, 0x31, 0x64, 0x68, 0x00, 0x00, 0x00, 0x00, 0x00, 0x13, 0x0B, 0xC9, 0xE6, 0x80, 0x30, 0x9B,
    0x55, 0x02, 0x00, 0x21, 0x01, 0x16, 0x00, 0x00, 0x00, 0x74, 0x2F, 0xE5, 0xA3, 0xE0, 0x00, 0x3B, 0x00, 0x32, 0x5D,
    0x00, 0x34, 0x9C, 0xC0, 0x06, 0x12, 0x39, 0xE2, 0xEB, 0xCB, 0xDE, 0xF1, 0x63, 0xE7, 0xE3, 0xDB, 0x43, 0x25, 0x44,
    0x68, 0x23, 0x9C, 0x12, 0xA0, 0xE5, 0x3D, 0x90, 0x1D, 0xC0, 0x34, 0x1B, 0xDE, 0xBC, 0x94, 0x5B, 0xCC, 0x39, 0xCC,
    0xB8, 0xAC, 0x24, 0xBA, 0xC9, 0x2F, 0xD2, 0x53, 0xD5, 0xC1, 0x12, 0xA2, 0x00, 0x00, 0x00, 0x00, 0xFD, 0x90, 0xD1,
    0x0F, 0xAD, 0xCF, 0x20, 0x1D, 0x02, 0x00, 0x21, 0x01, 0x16, 0x00, 0x00, 0x00, 0x74, 0x2F, 0xE5, 0xA3, 0xE0, 0x00,
    0x25, 0x00, 0x0B, 0x5D, 0x00, 0x10, 0x1B, 0x08, 0x36, 0x1E, 0x10, 0x84, 0x13, 0xFB, 0x00, 0x00, 0x00, 0x00, 0x0D,
    0x89, 0x57, 0x27, 0x5D, 0x98, 0x36, 0x37, 0x00, 0x03, 0x52, 0x3C, 0x4E, 0x3C, 0x27, 0x26, 0xED, 0x3D, 0x2F, 0x2F,
    0xB1, 0xC4, 0x67, 0xFB, 0x02, 0x00, 0x00, 0x00, 0x00, 0x04, 0x59, 0x5A};
const std::string threeBlocksText =
    "un deux trois quatre cinq six sept huit neuf dix\n"
    "un deux trois quatre cinq six sept huit neuf dix onze\n"
    "la la la la la la la la la la la la la la la la la la!\n";
// The stream header takes 12 bytes: six of magic, two of flags and four of CRC32. Offsets into the
// first block are therefore written as firstBlockHeader plus a distance from the block's start.
constexpr std::size_t firstBlockHeader = 12, blockHeaderSize = 12;

// The length is passed explicitly because the data holds zero bytes, at which a plain C string
// would end.
std::string fixture() { return std::string(reinterpret_cast<const char*>(threeBlocks), sizeof threeBlocks); }

// The tests compare these texts exactly. They keep apart input that ends too early (truncated) and
// bytes that contradict the format or a check (corrupt).
const std::string truncated = " : fichier xz tronqué", corrupt = " : données xz corrompues",
                  tooLarge = " est trop grand une fois décompressé";

// Bitwise CRC-32 as .xz uses it: reflected polynomial, register starting at all ones, result
// complemented. The tests need it to give hand-made headers a valid CRC, so that the decoder goes
// on to the fields under test.
std::uint32_t crc32Of(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    c ^= static_cast<std::uint8_t>(ch);
    // 0u - (c & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A block header of `fields` (flags, then filters), padded and with its CRC.
std::string blockHeader(std::string fields) {
  // Holds the place of the size byte, which can be filled in only once the padded length is known.
  std::string h(1, '\0');
  h += fields;
  while ((h.size() + 4) % 4 != 0) h += '\0';
  // The format stores the header's size in units of four bytes, less one. Four bytes of fields
  // make 5 with the size byte, 8 after padding and 12 with the CRC, so 12 / 4 - 1 = 2 is stored.
  h[0] = static_cast<char>((h.size() + 4) / 4 - 1);
  // Taken after the size byte is set, since the CRC covers it; the four CRC bytes then follow,
  // lowest first.
  const std::uint32_t crc = crc32Of(h);
  for (int i = 0; i < 4; ++i) h += static_cast<char>(crc >> (8 * i));
  return h;
}

struct Decoded {
  bool ok = false;
  std::string out, error;
};

// Runs the decoder into fresh strings, so that nothing is left over from an earlier call. The
// default limit on the decoded size is 4 GiB.
Decoded decode(std::string_view packed, std::uint64_t limit = std::uint64_t{1} << 32) {
  Decoded d;
  d.ok = xzDecode(packed, d.out, d.error, limit);
  return d;
}

TEST(XzDecoder, ReadsBlocksAndStreamPaddingAndHonoursTheLimit) {
  const std::string xz = fixture();
  EXPECT_EQ(decode(xz).out, threeBlocksText);
  // Stream padding comes in multiples of four zero bytes, and is accepted both between two streams
  // and after the last one.
  const std::string twice = xz + std::string(8, '\0') + xz + std::string(4, '\0');
  EXPECT_EQ(decode(twice).out, threeBlocksText + threeBlocksText);
  // The limit is inclusive: an output of exactly that size passes.
  const Decoded atLimit = decode(xz, threeBlocksText.size());
  EXPECT_TRUE(atLimit.ok) << atLimit.error;
  // The limit counts the output of all streams together. It is 159 here: the first stream's 158
  // bytes fit, the second stream's do not.
  const Decoded overLimit = decode(twice, threeBlocksText.size() + 1);
  EXPECT_FALSE(overLimit.ok);
  EXPECT_EQ(overLimit.error, tooLarge);
}

TEST(XzDecoder, RefusesDamagedContainers) {
  const std::string xz = fixture();
  std::string badCheck = xz;
  // The check starts at a multiple of four from the block's start, here 76, and the bytes just
  // before it are padding. The flip here therefore leaves the compressed data intact and only the
  // comparison of the check can fail.
  badCheck[firstBlockHeader + 76] ^= 1;  // a byte of the first block's CRC64
  std::string badPadding = xz;
  badPadding[firstBlockHeader + 74] = 1;  // the first block's padding
  const struct {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"empty", "", truncated},
      {"not xz", "hello, world\n", corrupt},
      {"stream padding of three", xz + std::string(3, '\0'), corrupt},
      {"garbage after the stream", xz + "abcd", corrupt},
      {"a second stream cut short", xz + xz.substr(0, 30), truncated},
      {"wrong check", badCheck, corrupt},
      {"padding not zero", badPadding, corrupt},
  };
  for (const auto& c : cases) {
    const Decoded d = decode(c.bytes);
    EXPECT_FALSE(d.ok) << c.what;
    EXPECT_EQ(d.error, c.error) << c.what;
    // A refusal leaves no partial output, even where a complete first stream came before the
    // fault.
    EXPECT_TRUE(d.out.empty()) << c.what;
  }
}

// Cuts the file at each length from 0 to one byte short, then damages each byte in turn. A cut has
// to be called truncated, never corrupt, so that the user can tell an incomplete file from a
// damaged one.
TEST(XzDecoder, EveryCutIsTruncatedAndEveryFlippedByteRefused) {
  const std::string xz = fixture();
  for (std::size_t n = 0; n < xz.size(); ++n) {
    const Decoded d = decode(xz.substr(0, n));
    EXPECT_FALSE(d.ok) << n;
    EXPECT_EQ(d.error, truncated) << n;
  }
  for (std::size_t at = 0; at < xz.size(); ++at) {
    // The lowest bit, a middle bit, the highest bit, then all eight. Only the refusal is tested,
    // not its message, because a damaged size can make the input look too short.
    for (const int mask : {0x01, 0x10, 0x80, 0xFF}) {
      std::string damaged = xz;
      damaged[at] = static_cast<char>(damaged[at] ^ mask);
      const Decoded d = decode(damaged);
      EXPECT_FALSE(d.ok) << "byte " << at << " mask " << mask;
    }
  }
}

// Block headers built by hand, after the fixture's stream header; the
// decoder answers from the header alone.
TEST(XzDecoder, NamesTheFiltersItDoesNotRead) {
  const std::string streamHeader = fixture().substr(0, firstBlockHeader);
  // An LZMA2 filter entry: its identifier, the size of its properties (one byte), then the
  // dictionary size code.
  const std::string lzma2 = std::string("\x21\x01\x16", 3);
  const struct {
    // The flags byte comes first; its low two bits hold the number of filters less one, so 01
    // announces two. The lengths are given explicitly because several of these strings contain
    // zero bytes.
    std::string fields;
    std::string error;
  } cases[] = {
      {std::string("\x01\x04\x00", 3) + lzma2, " : le filtre xz « BCJ x86 » n'est pas pris en charge"},
      {std::string("\x01\x03\x01\x00", 4) + lzma2, " : le filtre xz « delta » n'est pas pris en charge"},
      {std::string("\x01\x0A\x00", 3) + lzma2, " : le filtre xz « BCJ ARM64 » n'est pas pris en charge"},
      {std::string("\x00\x7F\x00", 3), " : le filtre xz « n° 0x7F » n'est pas pris en charge"},
      {std::string("\x01", 1) + lzma2 + lzma2, corrupt},           // LZMA2 before another filter
      {std::string("\x00\x21\x01\x29", 4), corrupt},               // a dictionary over 4 GiB
      {std::string("\x04", 1) + lzma2, corrupt},                   // a reserved flag
      {std::string("\x00\x21\x02\x16\x00", 5), corrupt},           // LZMA2 properties of two bytes
  };
  for (const auto& c : cases) {
    // The zeros after the header keep the input from ending there, so that the answer cannot be
    // that the file is truncated.
    const Decoded d = decode(streamHeader + blockHeader(c.fields) + std::string(64, '\0'));
    EXPECT_FALSE(d.ok);
    // Only the beginning is compared; the decoder may add more after it.
    EXPECT_EQ(d.error.substr(0, c.error.size()), c.error) << d.error;
  }
  std::string unknownCheck = streamHeader;
  // Byte 7 of the stream header names the kind of check. The header's CRC covers bytes 6 and 7 and
  // is stored in bytes 8 to 11, so it must be computed again, or the header would be refused as
  // corrupt first.
  unknownCheck[7] = 2;
  const std::uint32_t crc = crc32Of(unknownCheck.substr(6, 2));
  for (int i = 0; i < 4; ++i) unknownCheck[8 + i] = static_cast<char>(crc >> (8 * i));
  EXPECT_EQ(decode(unknownCheck + fixture().substr(12)).error,
            " : le contrôle d'intégrité xz n° 2 n'est pas pris en charge");
}

// A header that claims the largest dictionary changes nothing: the decoded
// bytes are the dictionary, so memory follows the output.
TEST(XzDecoder, ALargeDictionaryClaimCostsNoMemory) {
  std::string xz = fixture();
  const std::string header = blockHeader(std::string("\x00\x21\x01\x28", 4));
  // The index records each block's size, header included. A header of another length would
  // contradict it, and the test would fail for a reason unrelated to the dictionary.
  ASSERT_EQ(header.size(), blockHeaderSize);
  xz.replace(firstBlockHeader, blockHeaderSize, header);
  const Decoded d = decode(xz);
  EXPECT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.out, threeBlocksText);
  // 4 MiB is ample for 158 bytes of text, yet far below the dictionary claimed.
  EXPECT_LT(d.out.capacity(), std::size_t{1} << 22);
}

#ifdef SERMOTA_HAVE_LZMA

const fs::path referenceData = fs::path(SERMOTA_REFERENCE_DATA);

std::string liblzmaDecode(const std::string& packed) {
  std::string out;
  EXPECT_TRUE(xz_reference::liblzmaDecode(packed, out));
  return out;
}

std::string easyEncode(const std::string& data, std::uint32_t preset, lzma_check check) {
  // The buffer is given liblzma's worst-case size for one call, then cut to the size really
  // written.
  std::string out(lzma_stream_buffer_bound(data.size()), '\0');
  std::size_t size = 0;
  EXPECT_EQ(lzma_easy_buffer_encode(preset, check, nullptr, reinterpret_cast<const std::uint8_t*>(data.data()),
                                    data.size(), reinterpret_cast<std::uint8_t*>(out.data()), &size, out.size()),
            LZMA_OK);
  out.resize(size);
  return out;
}

// Through the streaming encoder, with a flush of `flush` kind after each
// piece: full flushes start blocks, sync flushes start chunks in a block.
std::string flushedEncode(const std::string& data, std::size_t piece, lzma_action flush,
                          const lzma_options_lzma* options = nullptr) {
  lzma_options_lzma defaults;
  lzma_lzma_preset(&defaults, 6);
  // The cast is needed because the filter takes its options as a non-const pointer. The entry with
  // LZMA_VLI_UNKNOWN ends the list.
  lzma_filter filters[] = {{LZMA_FILTER_LZMA2, const_cast<lzma_options_lzma*>(options ? options : &defaults)},
                           {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream z = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_stream_encoder(&z, filters, LZMA_CHECK_CRC32), LZMA_OK);
  std::string out;
  std::uint8_t buffer[1 << 16];
  // Calls the encoder until the action is done, emptying the buffer after each call. LZMA_RUN is
  // done when the input is used up and the buffer was not filled; a flush or a finish goes on
  // until the encoder returns something other than LZMA_OK, normally LZMA_STREAM_END.
  auto run = [&](lzma_action action) {
    lzma_ret rc;
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      rc = lzma_code(&z, action);
      out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
    } while (rc == LZMA_OK && (z.avail_in > 0 || z.avail_out == 0 || action != LZMA_RUN));
    return rc;
  };
  // A piece must be at least 1, or the loop would not advance. The last piece may be shorter, and
  // empty data goes straight to LZMA_FINISH.
  for (std::size_t at = 0; at < data.size(); at += piece) {
    const std::size_t n = std::min(piece, data.size() - at);
    z.next_in = reinterpret_cast<const std::uint8_t*>(data.data() + at);
    z.avail_in = n;
    run(LZMA_RUN);
    EXPECT_EQ(run(flush), LZMA_STREAM_END);
  }
  EXPECT_EQ(run(LZMA_FINISH), LZMA_STREAM_END);
  lzma_end(&z);
  return out;
}

// Words of a small vocabulary with numbers, and stretches of noise: matches
// of every length and distance, literals after matches, rep distances.
std::string mixedText(std::size_t size, unsigned seed) {
  static const char* words[] = {"arma ", "virumque ", "cano ", "Troiae ", "qui ", "primus ", "ab ", "oris\n",
                                "\t", "1", "22", "333", "NOUN ", "VERB ", "Case=Abl|Number=Sing "};
  // The generator's sequence is fixed by the C++ standard, so a seed gives the same draws in each
  // run and a failure can be repeated.
  std::mt19937 random(seed);
  std::string s;
  while (s.size() < size) {
    const auto r = random() % 100;
    // Nine draws in ten add a word; the others add 0 to 39 random bytes.
    if (r < 90) {
      s += words[random() % std::size(words)];
    } else {
      for (auto n = random() % 40; n > 0; --n) s += static_cast<char>(random());
    }
  }
  // The last word or stretch of noise may run past the requested size.
  s.resize(size);
  return s;
}

// Data that does not compress, for which LZMA2 falls back on chunks stored as they are.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

TEST(XzDecoderAgainstLiblzma, DecodesWhatLiblzmaEncodes) {
  const struct {
    const char* what;
    std::string data;
    std::uint32_t preset;
    lzma_check check;
  } cases[] = {
      {"empty", "", 6, LZMA_CHECK_CRC64},
      {"one byte", "x", 6, LZMA_CHECK_NONE},
      {"one repeated byte", std::string(3'000'000, 'a'), 0, LZMA_CHECK_CRC32},
      {"random bytes", randomBytes(700'000, 1), 6, LZMA_CHECK_CRC64},
      {"text, preset 0", mixedText(1'000'000, 2), 0, LZMA_CHECK_CRC32},
      {"text, preset 3", mixedText(1'000'000, 3), 3, LZMA_CHECK_SHA256},
      {"text, preset 6e", mixedText(6'000'000, 4), 6 | LZMA_PRESET_EXTREME, LZMA_CHECK_CRC64},
      {"text and noise", mixedText(400'000, 5) + randomBytes(300'000, 6) + mixedText(400'000, 5), 1,
       LZMA_CHECK_NONE},
  };
  for (const auto& c : cases) {
    const Decoded d = decode(easyEncode(c.data, c.preset, c.check));
    EXPECT_TRUE(d.ok) << c.what << d.error;
    // Compared with == inside EXPECT_TRUE, so that a failure does not print megabytes of data.
    EXPECT_TRUE(d.out == c.data) << c.what;
  }
}

TEST(XzDecoderAgainstLiblzma, VerifiesEveryCheck) {
  for (const lzma_check check : {LZMA_CHECK_CRC32, LZMA_CHECK_CRC64, LZMA_CHECK_SHA256}) {
    std::string packed = easyEncode("abc", 6, check);
    // With so short a text, both sizes in the index take one byte each: indicator, count, two
    // sizes and four bytes of CRC make 8. Longer data would move the check's last byte away from
    // this offset.
    packed[packed.size() - 12 - 8 - 1] ^= 0x40;  // the check's last byte, before an index of 8 bytes and the footer
    const Decoded d = decode(packed);
    EXPECT_FALSE(d.ok) << check;
    EXPECT_EQ(d.error, corrupt) << check;
  }
}

TEST(XzDecoderAgainstLiblzma, DecodesEveryLiteralContextAndFlush) {
  const std::string text = mixedText(300'000, 7);
  const struct {
    // LZMA2 allows lc + lp to be at most 4; each set here stays within that, and three of them
    // reach it.
    std::uint32_t lc, lp, pb;
  } contexts[] = {{0, 0, 0}, {4, 0, 4}, {0, 4, 2}, {1, 3, 1}, {3, 1, 3}};
  for (const auto& c : contexts) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 2);
    options.lc = c.lc, options.lp = c.lp, options.pb = c.pb;
    const Decoded d = decode(flushedEncode(text, text.size(), LZMA_FULL_FLUSH, &options));
    EXPECT_TRUE(d.ok && d.out == text) << c.lc << c.lp << c.pb << d.error;
  }
  // Blocks and chunks that start at odd offsets, and tiny ones.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{65'537}}) {
    for (const lzma_action flush : {LZMA_FULL_FLUSH, LZMA_SYNC_FLUSH}) {
      // Tiny pieces get a shorter sample, since each one costs a flush: 3000 bytes make 3000
      // pieces of 1 or 429 of 7.
      const std::string sample = text.substr(0, piece < 10 ? 3000 : text.size());
      const Decoded d = decode(flushedEncode(sample, piece, flush));
      EXPECT_TRUE(d.ok && d.out == sample) << piece << " " << flush << d.error;
    }
  }
}

TEST(XzDecoderAgainstLiblzma, ReadsConcatenatedStreamsWithPadding) {
  const std::string a = mixedText(200'000, 8), b = randomBytes(5'000, 9);
  // The four streams use different checks and presets. The second holds no data and is followed by
  // the third without padding, so both ways of joining streams are covered.
  const std::string packed = easyEncode(a, 6, LZMA_CHECK_CRC64) + std::string(4, '\0') +
                             easyEncode("", 0, LZMA_CHECK_NONE) + easyEncode(b, 1, LZMA_CHECK_CRC32) +
                             std::string(12, '\0') + easyEncode(a, 9, LZMA_CHECK_SHA256);
  const Decoded d = decode(packed);
  EXPECT_TRUE(d.ok) << d.error;
  EXPECT_TRUE(d.out == a + b + a);
  EXPECT_EQ(liblzmaDecode(packed), d.out);
}

TEST(XzDecoderAgainstLiblzma, RandomDamageIsRefusedOrHarmless) {
  const std::string data = mixedText(50'000, 10);
  // Pieces of 20,000 cut the 50,000 bytes into 20,000, 20,000 and 10,000, each ended by a full
  // flush, so the damage can fall in several blocks and in their headers.
  const std::string packed = flushedEncode(data, 20'000, LZMA_FULL_FLUSH);
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    std::string damaged = packed;
    for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
      damaged[random() % damaged.size()] = static_cast<char>(random());
    const Decoded d = decode(damaged);
    if (d.ok) {
      EXPECT_EQ(d.out, data) << round;  // only a byte written over by the same value
    }
  }
}

TEST(XzDecoderAgainstLiblzma, DecodesTheReferenceTreebanksAsLiblzma) {
  std::vector<fs::path> files;
  for (const char* folder : {"lasla", "ud"}) {
    // With the error code, a folder that does not exist gives an empty listing instead of an
    // exception, and the test can be skipped below.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(referenceData / folder, ec))
      if (e.path().extension() == ".xz") files.push_back(e.path());
  }
  if (files.empty()) GTEST_SKIP() << "no .xz file in " << referenceData.string();
  // Largest first, equal sizes by path: directory order is unspecified, and the files chosen below
  // must not depend on it.
  std::sort(files.begin(), files.end(), [](const fs::path& x, const fs::path& y) {
    return fs::file_size(x) != fs::file_size(y) ? fs::file_size(x) > fs::file_size(y) : x < y;
  });
  // The largest, timed, then every twentieth.
  std::chrono::duration<double> ours{}, theirs{};
  // Takes files 0, 1, 21, 41 and so on.
  for (std::size_t i = 0; i < files.size(); i += (i == 0 ? 1 : 20)) {
    SCOPED_TRACE(files[i].string());
    const std::string packed = xz_reference::readFile(files[i]);
    const auto t0 = std::chrono::steady_clock::now();
    const Decoded d = decode(packed);
    const auto t1 = std::chrono::steady_clock::now();
    const std::string expected = liblzmaDecode(packed);
    const auto t2 = std::chrono::steady_clock::now();
    EXPECT_TRUE(d.ok) << d.error;
    EXPECT_TRUE(d.out == expected);
    // Only the largest file is timed. The times are printed and not tested, so a slow machine
    // cannot fail the test.
    if (i == 0) ours = t1 - t0, theirs = t2 - t1;
  }
  std::printf("xz decoder on %s: %.1f ms, liblzma %.1f ms\n", files[0].filename().string().c_str(),
              ours.count() * 1e3, theirs.count() * 1e3);
}

#endif

}  // namespace
