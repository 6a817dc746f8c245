// A decoder of .xz files in standard C++ alone: the container (one or more
// streams, stream padding, blocks, the index) with its CRC32, CRC64 and
// SHA-256 checks all verified, and the LZMA2 filter. Other filters (BCJ,
// delta) are refused by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Decodes the whole of `packed` into `out`. On failure returns false, with
// `error` the end of a French message to put after the file's name:
// " : fichier xz tronqué", " : données xz corrompues",
// " est trop grand une fois décompressé" (more than `limit` bytes), or a
// sentence that names a filter or a check this decoder does not read.
// The decoded bytes serve as the dictionary, so memory grows with the output
// alone (at most one LZMA2 chunk, 2 MiB, beyond it), whatever size a header
// claims.
bool xzDecode(std::string_view packed, std::string& out, std::string& error, std::uint64_t limit);
