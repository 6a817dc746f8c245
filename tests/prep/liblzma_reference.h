// What liblzma makes of an .xz file, to compare the project's decoder with
// (its tests and its benchmark), and the whole bytes of a file.
#pragma once

#include <lzma.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace xz_reference {

// False when liblzma refuses the bytes.
inline bool liblzmaDecode(const std::string& packed, std::string& out) {
  lzma_stream z = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&z, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) return false;
  out.assign(packed.size() * 12 + 4096, '\0');
  z.next_in = reinterpret_cast<const std::uint8_t*>(packed.data());
  z.avail_in = packed.size();
  z.next_out = reinterpret_cast<std::uint8_t*>(out.data());
  z.avail_out = out.size();
  lzma_ret rc;
  while ((rc = lzma_code(&z, LZMA_FINISH)) == LZMA_OK || (rc == LZMA_BUF_ERROR && z.avail_out == 0)) {
    const std::size_t done = out.size() - z.avail_out;
    out.resize(out.size() * 2);
    z.next_out = reinterpret_cast<std::uint8_t*>(out.data()) + done;
    z.avail_out = out.size() - done;
  }
  out.resize(out.size() - z.avail_out);
  lzma_end(&z);
  return rc == LZMA_STREAM_END;
}

inline std::string readFile(const std::filesystem::path& p) {
  std::error_code ec;
  std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(p, ec)), '\0');
  std::FILE* f = std::fopen(p.string().c_str(), "rb");
  if (!f) return {};
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return bytes;
}

}  // namespace xz_reference
