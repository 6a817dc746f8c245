/*
 * Loads a CoNLL-U source into memory, decompressing it when its name asks for that, and cuts the
 * text into sentences of words and multi-word tokens. readConlluInput uses readRaw alone, or
 * readRaw followed by gunzip or unxz; parseConllu then works through a text line by line. The
 * parsed views point into the text given to parseConllu, so that string must stay alive and
 * unchanged as long as the ConlluFile is used. An input error ends the read with one message,
 * while a malformed word line only adds a fault and parsing goes on.
 */
#include "conllu_reader.h"

#include "built_set.h"
#include "xz_decoder.h"

#ifdef SERMOTA_HAVE_LZMA
#include <lzma.h>
#endif
#ifdef SERMOTA_HAVE_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Reads in blocks until fread returns 0, then asks ferror whether that was the end or a failure.
// The limit is tested after each block is appended, so out can exceed it by up to one buffer.
// After a false return out may hold a partial text.
bool readRaw(const std::string& path, std::string& out, std::string& error, std::uint64_t limit) {
  std::unique_ptr<std::FILE, FileCloser> owned;
  // owned stays empty for "-", so standard input is never closed here, while a file opened below
  // is closed on each return path.
  std::FILE* f = stdin;
  if (path != "-") {
    // A pipe or a device is read like standard input; a folder, a link that
    // leads nowhere or a loop of links is named as such.
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
    const bool stream = type == std::filesystem::file_type::fifo || type == std::filesystem::file_type::character ||
                        type == std::filesystem::file_type::block;
    const std::string why = stream ? std::string() : whyNotAFile(path);
    if (!why.empty()) {
      error = "impossible d'ouvrir " + path + " : " + (why == "introuvable" ? "fichier introuvable" : why);
      return false;
    }
    owned.reset(std::fopen(path.c_str(), "rb"));
    if (!owned) {
      error = "impossible d'ouvrir " + path + " : " + prepReason(std::error_code(errno, std::generic_category()));
      return false;
    }
    f = owned.get();
  }
  out.clear();
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    out.append(buffer, got);
    if (out.size() > limit) {
      error = path + " est trop grand";
      return false;
    }
  }
  if (std::ferror(f)) {
    error = "erreur de lecture de " + path + " : " + prepReason(std::error_code(errno, std::generic_category()));
    return false;
  }
  return true;
}

#ifdef SERMOTA_HAVE_ZLIB
// Decompresses the gzip members of packed into out, 64 KiB at a time. Once inflateInit2 has
// succeeded, the loop is left only by break, so that inflateEnd is reached and the zlib state is
// released.
bool gunzip(const std::string& packed, std::string& out, const std::string& path, std::string& error,
            std::uint64_t limit) {
  // zlib counts the available input in a uInt, so the size is bounded before the cast below.
  if (packed.size() >= (1ull << 31)) {
    error = path + " est trop grand";
    return false;
  }
  z_stream z{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
    error = "zlib ne démarre pas";
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  char buffer[1 << 16];
  out.clear();
  out.reserve(packed.size() * 6);
  bool ok = true;
  while (true) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    const int rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    if (out.size() > limit) {
      error = path + " est trop grand une fois décompressé";
      ok = false;
      break;
    }
    if (rc == Z_STREAM_END) {
      // With no input left the text is complete. Bytes that remain are read as the header of a
      // further member; if they are not one, the file is reported as corrupt or truncated.
      if (z.avail_in == 0) break;
      inflateReset(&z);  // concatenated members follow one another
      continue;
    }
    if (rc == Z_OK) continue;
    error = path + (rc == Z_BUF_ERROR && z.avail_in == 0 ? " : fichier gzip tronqué" : " : données gzip corrompues");
    ok = false;
    break;
  }
  inflateEnd(&z);
  return ok;
}
#else
bool gunzip(const std::string&, std::string&, const std::string& path, std::string& error, std::uint64_t) {
  error = path + " : cette version de sermota-prep ne lit pas les fichiers .gz (décompressez-le)";
  return false;
}
#endif

#ifdef SERMOTA_HAVE_LZMA
bool unxz(const std::string& packed, std::string& out, const std::string& path, std::string& error,
          std::uint64_t limit) {
  lzma_stream z = LZMA_STREAM_INIT;
  // LZMA_CONCATENATED accepts several .xz streams in a row. In this mode the decoder reports the
  // end only once it is run with LZMA_FINISH, which the loop passes when the input is used up.
  if (lzma_stream_decoder(&z, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) {
    error = "liblzma ne démarre pas";
    return false;
  }
  z.next_in = reinterpret_cast<const std::uint8_t*>(packed.data());
  z.avail_in = packed.size();
  std::uint8_t buffer[1 << 16];
  out.clear();
  out.reserve(packed.size() * 8);
  lzma_ret rc = LZMA_OK;
  while (true) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    rc = lzma_code(&z, z.avail_in == 0 ? LZMA_FINISH : LZMA_RUN);
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
    if (out.size() > limit) {
      lzma_end(&z);
      error = path + " est trop grand une fois décompressé";
      return false;
    }
    if (rc == LZMA_STREAM_END) break;
    if (rc != LZMA_OK) {
      lzma_end(&z);
      error = path + (rc == LZMA_BUF_ERROR ? " : fichier xz tronqué" : " : données xz corrompues");
      return false;
    }
  }
  lzma_end(&z);
  return true;
}
#else
bool unxz(const std::string& packed, std::string& out, const std::string& path, std::string& error,
          std::uint64_t limit) {
  std::string why;
  if (xzDecode(packed, out, why, limit)) return true;
  error = path + why;
  return false;
}
#endif

// Splits a line at its tabs into at most `max` views.
constexpr std::string_view standardColumns[10] = {"ID",   "FORM",   "LEMMA",  "UPOS", "XPOS",
                                                  "FEATS", "HEAD", "DEPREL", "DEPS", "MISC"};
constexpr std::size_t maxColumns = 64;

// Returns the number of fields found. An empty line gives one empty field, and fields beyond max
// are dropped: three columns a, b, c with max 2 give a and b.
std::size_t splitTabs(std::string_view line, std::string_view* fields, std::size_t max) {
  std::size_t n = 0, start = 0;
  while (n < max) {
    const std::size_t tab = line.find('\t', start);
    fields[n++] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return n;
}

// Accepts decimal digits only, no sign or space. At most nine digits keep the value within
// 999999999, which fits an int, so the loop needs no overflow test. On failure out is left as it
// was.
bool wholeNumber(std::string_view s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// line must not be empty, its first byte being the "#". A missing name and an empty value both
// give an empty view, so parseConllu asks startsComment whether the comment is there at all.
std::string_view commentValue(std::string_view line, std::string_view name) {
  // "# name = value" or "# name value"
  std::string_view rest = line.substr(1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.substr(0, name.size()) != name) return {};
  rest.remove_prefix(name.size());
  // The name must end here, so that "sent_id" is not found in "# sent_id2 = x".
  if (!rest.empty() && rest.front() != ' ' && rest.front() != '=') return {};
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '=')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.remove_suffix(1);
  return rest;
}

bool startsComment(std::string_view line, std::string_view name) {
  std::string_view rest = line.substr(1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return rest.substr(0, name.size()) == name &&
         (rest.size() == name.size() || rest[name.size()] == ' ' || rest[name.size()] == '=');
}

// The index of the first byte of `line` that does not belong to a valid
// UTF-8 sequence, or npos.
std::size_t firstInvalidUtf8(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size()) {
    const auto b = static_cast<unsigned char>(line[at]);
    if (b < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      // After 0xE0 and 0xF0 the raised lower bound refuses overlong forms, such as E0 80 80 for a
      // zero; after 0xF4 the lowered upper bound stops at U+10FFFF.
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return at;
    }
    // A sequence cut by the end of the line is reported at its lead byte, as is one with a bad
    // continuation byte, so the caller points at the start of the character.
    if (at + length > line.size()) return at;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(line[at + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return at;
    }
    at += length;
  }
  return std::string_view::npos;
}

}  // namespace

// For a compressed file the limit applies twice: to the packed bytes, then to the decompressed
// text. Only the name decides; "-" has no suffix, so standard input is taken as it stands.
bool readConlluInput(const std::string& path, std::string& out, std::string& error, std::uint64_t limit) {
  if (endsWith(path, ".gz") || endsWith(path, ".xz")) {
    std::string packed;
    if (!readRaw(path, packed, error, limit)) return false;
    return endsWith(path, ".gz") ? gunzip(packed, out, path, error, limit) : unxz(packed, out, path, error, limit);
  }
  return readRaw(path, out, error, limit);
}

bool conlluInputReadable([[maybe_unused]] std::string_view path) {
#ifndef SERMOTA_HAVE_ZLIB
  if (endsWith(path, ".gz")) return false;
#endif
  return true;
}

// The first item with the name wins, and "=" must follow the name at once. For "Number" in
// "Case=Abl|Number=Plur", the first item has "b" at index 6 and is passed over; the second gives
// "Plur".
std::string_view conlluFeature(std::string_view column, std::string_view name) {
  std::size_t at = 0;
  while (at < column.size()) {
    std::size_t bar = column.find('|', at);
    if (bar == std::string_view::npos) bar = column.size();
    const std::string_view item = column.substr(at, bar - at);
    if (item.size() > name.size() && item[name.size()] == '=' && item.substr(0, name.size()) == name)
      return item.substr(name.size() + 1);
    at = bar + 1;
  }
  return {};
}

bool parseConllu(std::string_view text, ConlluFile& out, PrepFaults& faults) {
  // The list may already hold faults from elsewhere, so the result is judged by what this call
  // adds.
  const std::size_t before = faults.faultCount;
  int columnAt[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // of ID FORM ... MISC in a word line, -1: absent
  std::size_t needed = 10;
  ConlluSentence current;
  bool pendingDoc = false, pendingPar = false;
  std::string_view docId, parId;
  // Closes the sentence being built. One without words or multi-word tokens is dropped together
  // with its id, so blank lines in a row add nothing.
  auto flush = [&] {
    if (current.words.empty() && current.multiwords.empty()) {
      current = ConlluSentence{};
      return;
    }
    out.sentences.push_back(std::move(current));
    current = ConlluSentence{};
  };
  std::size_t at = 0;
  std::int64_t lineNo = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      flush();
      continue;
    }
    if (const std::size_t bad = firstInvalidUtf8(line); bad != std::string_view::npos) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(line[bad]));
      // The whole line is skipped after the fault, so the views kept in out hold valid UTF-8 only.
      addFault(faults, out.name, lineNo, static_cast<std::int64_t>(bad) + 1,
               std::string("octet ") + code +
                   " hors de l'UTF-8 : un fichier CoNLL-U s'écrit en UTF-8 (convertissez-le d'abord, par exemple "
                   "avec iconv -f latin1 -t utf-8)");
      continue;
    }
    if (line[0] == '#') {
      // A comment after words begins a new sentence even when the blank line between them is
      // absent.
      if (!current.words.empty() || !current.multiwords.empty()) flush();
      if (startsComment(line, "newdoc")) {
        pendingDoc = true;
        docId = commentValue(line, "newdoc id");
      } else if (startsComment(line, "newpar")) {
        pendingPar = true;
        parId = commentValue(line, "newpar id");
      } else if (startsComment(line, "sent_id")) {
        current.id = commentValue(line, "sent_id");
      } else if (startsComment(line, "global.columns")) {
        // CoNLL-U Plus names its columns, in any order.
        const std::string_view cols = commentValue(line, "global.columns");
        std::vector<std::string_view> names;
        std::size_t from = 0;
        while (from < cols.size()) {
          std::size_t space = cols.find(' ', from);
          if (space == std::string_view::npos) space = cols.size();
          if (space > from) names.push_back(cols.substr(from, space - from));
          from = space + 1;
        }
        // With "ID FORM MISC" those three columns map to 0, 1 and 2, the other seven to -1, and
        // needed becomes 3, the highest index in use plus one. A name that is not found gets
        // names.size() as its index and so -1.
        needed = 0;
        for (std::size_t k = 0; k < std::size(standardColumns); ++k) {
          const auto index = static_cast<std::size_t>(
              std::find(names.begin(), names.end(), standardColumns[k]) - names.begin());
          columnAt[k] = index < std::min(names.size(), maxColumns) ? static_cast<int>(index) : -1;
          needed = std::max(needed, static_cast<std::size_t>(columnAt[k] + 1));
        }
        if (columnAt[0] < 0 || columnAt[1] < 0) {
          addFault(faults, out.name, lineNo, 1,
                   "global.columns sans colonne ID ou FORM : les mots ne peuvent pas être lus");
          return false;
        }
        out.columns = names.size();
      }
      continue;
    }
    std::string_view all[maxColumns];
    const std::size_t n = splitTabs(line, all, maxColumns);
    if (n < needed) {
      addFault(faults, out.name, lineNo, 0,
               "ligne de " + std::to_string(n) + " colonne(s) : une ligne de mot " +
                   (needed == 10 ? std::string("CoNLL-U en a 10") : "de ce fichier en a " + std::to_string(needed)) +
                   " au moins");
      continue;
    }
    std::string_view f[10];
    // Absent columns read as "_", the CoNLL-U sign for no value, so the code below needs no
    // separate case for them.
    for (std::size_t k = 0; k < 10; ++k) f[k] = columnAt[k] >= 0 ? all[columnAt[k]] : std::string_view("_");
    if (current.words.empty() && current.multiwords.empty()) {
      current.line = lineNo;
      current.newdocSeen = pendingDoc;
      current.newdoc = docId;
      current.newpar = pendingPar;
      current.parId = parId;
      pendingDoc = pendingPar = false;
      docId = parId = {};
    }
    const bool spaceAfter = conlluFeature(f[9], "SpaceAfter") != "No";
    const std::size_t dash = f[0].find('-');
    if (dash != std::string_view::npos) {
      ConlluMultiword m;
      if (!wholeNumber(f[0].substr(0, dash), m.first) || !wholeNumber(f[0].substr(dash + 1), m.last) ||
          m.last < m.first) {
        addFault(faults, out.name, lineNo, 1, "identifiant de mot composé « " + std::string(f[0]) + " » invalide");
        continue;
      }
      m.form = f[1];
      m.spaceAfter = spaceAfter;
      m.line = lineNo;
      m.formColumn = f[1].data() - line.data() + 1;
      current.multiwords.push_back(m);
      continue;
    }
    if (f[0].find('.') != std::string_view::npos) continue;  // empty node of the enhanced graph
    ConlluWord w;
    if (!wholeNumber(f[0], w.id)) {
      addFault(faults, out.name, lineNo, 1, "identifiant de mot « " + std::string(f[0]) + " » invalide");
      continue;
    }
    int head = 0;
    w.head = wholeNumber(f[6], head) ? head : -1;
    w.form = f[1];
    w.lemma = f[2];
    w.upos = f[3];
    w.xpos = f[4];
    // Only feats has its "_" turned into an empty view; lemma, xpos and the other columns keep the
    // sign.
    w.feats = f[5] == "_" ? std::string_view() : f[5];
    w.deprel = f[7];
    w.misc = f[9];
    w.line = lineNo;
    w.formColumn = f[1].data() - line.data() + 1;
    w.spaceAfter = spaceAfter;
    current.words.push_back(w);
  }
  // The last sentence may end with the text, without a blank line.
  flush();
  return faults.faultCount == before;
}
