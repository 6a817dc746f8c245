/*
 * Puts the files of a build on disk as one set and describes that set in a manifest.
 * writeFilesInPlace first writes every file under a temporary name, then renames them one by one,
 * the last file serving as the mark of an unfinished build. The manifest joins the checksums of
 * two source files, read from disk in chunks, with those of the built files, computed in memory by
 * parallel tasks. The remaining functions clear what an interrupted build left, and turn system
 * errors and paths into text for messages.
 */
#include "built_set.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <locale>
#include <memory>
#include <utility>

#include "format/index_set.h"
#include "task_pool.h"

namespace fs = std::filesystem;

namespace {

std::string temporaryOf(const std::string& path) { return path + std::string(buildTemporarySuffix); }

}  // namespace

std::string prepReason(const std::error_code& ec) {
  switch (static_cast<std::errc>(ec.value())) {
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
      return "permission refusée";
    case std::errc::read_only_file_system:
      return "système de fichiers en lecture seule";
    case std::errc::no_such_file_or_directory:
      return "dossier introuvable";
    case std::errc::not_a_directory:
      return "un élément du chemin n'est pas un dossier";
    case std::errc::is_a_directory:
      return "un dossier porte ce nom";
    case std::errc::no_space_on_device:
      return "disque plein";
    case std::errc::directory_not_empty:
      return "un dossier non vide porte ce nom";
    case std::errc::too_many_symbolic_link_levels:
      return "trop de liens symboliques (boucle ?)";
    case std::errc::filename_too_long:
      return "nom trop long";
    case std::errc::file_too_large:
      return "fichier trop grand pour la limite de taille des fichiers";
    case std::errc::io_error:
      return "erreur d'entrée-sortie du disque";
    default:
      return "erreur du système n° " + std::to_string(ec.value());
  }
}

// The status call follows links, so a link to a regular file passes. A missing target and a
// missing name both come back as not found, and a second look at the link itself tells them apart.
std::string whyNotAFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || st.type() == fs::file_type::not_found) {
    if (st.type() == fs::file_type::not_found || ec == std::errc::no_such_file_or_directory) {
      // A link that leads nowhere is not a missing file.
      std::error_code linkError;
      if (fs::is_symlink(fs::symlink_status(path, linkError))) return "lien symbolique vers un fichier absent";
      return "introuvable";
    }
    return prepReason(ec);
  }
  switch (st.type()) {
    case fs::file_type::regular:
      return {};
    case fs::file_type::directory:
      return "c'est un dossier, pas un fichier";
    case fs::file_type::fifo:
      return "c'est un tube nommé (FIFO), pas un fichier ordinaire";
    case fs::file_type::socket:
      return "c'est une prise (socket), pas un fichier ordinaire";
    case fs::file_type::block:
    case fs::file_type::character:
      return "c'est un périphérique, pas un fichier ordinaire";
    default:
      return "ce n'est pas un fichier ordinaire";
  }
}

namespace {

std::string reason(const std::error_code& ec) { return prepReason(ec); }

std::string errnoReason() { return reason(std::error_code(errno, std::generic_category())); }

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

// Reads the file in pieces of 1 MiB, so that memory use does not grow with its size. The entry in
// out is filled only on success.
bool checksumFile(const std::string& path, const std::string& extension, IndexSetFile& out, std::ostream& err) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    err << "sermota-prep : impossible d'ouvrir " << path << " : " << errnoReason() << "\n";
    return false;
  }
  SetChecksum sum = checksumStart();
  std::string chunk(1 << 20, '\0');
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), f.get());
    if (got == 0) break;
    checksumAdd(sum, chunk.data(), got);
  }
  // fread returns 0 at the end of the file and on an error alike; without this test a file read
  // halfway would get a valid-looking checksum.
  if (std::ferror(f.get())) {
    err << "sermota-prep : erreur de lecture de " << path << "\n";
    return false;
  }
  out.extension = extension;
  out.size = sum.total;
  out.checksum = checksumEnd(sum);
  return true;
}

}  // namespace

bool writeFilesInPlace(const std::vector<OutputFile>& files, const std::vector<std::string>& obsolete,
                       std::ostream& err) {
  if (files.empty()) return true;
  std::vector<std::string> temporaries(files.size());
  // Skips the empty names, which stand for temporaries not yet created or already renamed. With
  // keepLast the last file's temporary is left in place.
  auto removeTemporaries = [&](bool keepLast) {
    std::error_code ec;
    for (std::size_t i = 0; i < temporaries.size(); ++i)
      if (!temporaries[i].empty() && !(keepLast && i + 1 == files.size())) fs::remove(temporaries[i], ec);
  };
  // The last file's temporary first: from now on it says a build is under way.
  for (std::size_t k = 0; k < files.size(); ++k) {
    // With three files the order of i is 2, 0, 1.
    const std::size_t i = k == 0 ? files.size() - 1 : k - 1;
    const auto& [path, bytes] = files[i];
    const std::string tmp = temporaryOf(path);
    std::FILE* raw = std::fopen(tmp.c_str(), "wb");
    if (!raw) {
      err << "sermota-prep : impossible de créer " << tmp << " : " << errnoReason() << "\n";
      removeTemporaries(false);
      return false;
    }
    // Recorded once the file is open, so that the clean-up finds it from here on, even if the
    // write below fails.
    temporaries[i] = tmp;
    const bool wrote = bytes->empty() || std::fwrite(bytes->data(), 1, bytes->size(), raw) == bytes->size();
    // errno is saved after each step because the next call may overwrite it; the message then
    // gives the first failure, not its consequence. The file is closed even when the write failed.
    const int writeError = wrote ? 0 : errno;
    const bool flushed = std::fflush(raw) == 0;
    const int flushError = flushed ? 0 : errno;
    const bool closed = std::fclose(raw) == 0;
    if (!wrote || !flushed || !closed) {
      const int e = writeError != 0 ? writeError : flushError != 0 ? flushError : errno;
      err << "sermota-prep : erreur d'écriture de " << tmp << " : " << reason(std::error_code(e, std::generic_category()))
          << "\n";
      removeTemporaries(false);
      return false;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::error_code ec;
    // The obsolete files go while the last temporary still exists, so a stop between these steps
    // leaves the mark of an unfinished set. A failed removal is ignored.
    if (i + 1 == files.size())
      for (const std::string& old : obsolete) fs::remove(old, ec);
    ec.clear();
    fs::rename(temporaries[i], files[i].first, ec);
    if (ec) {
      err << "sermota-prep : impossible de renommer " << temporaries[i] << " en " << files[i].first << " : "
          << reason(ec) << "\n";
      // At i = 0 nothing has been renamed yet, so even the last temporary is removed. From i = 1
      // on, new files already stand among old ones and the mark must stay.
      const bool begun = i > 0;
      if (begun) err << "sermota-prep : les fichiers du corpus ne forment plus un ensemble : relancez la construction\n";
      removeTemporaries(begun);
      return false;
    }
    // The temporary no longer exists under this name; emptying it keeps removeTemporaries from
    // trying it.
    temporaries[i].clear();
  }
  return true;
}

// Goes on after a failure, so that one run reports all the entries that block the build.
bool removeBuildLeftovers(const std::string& base, std::ostream& err) {
  const fs::path basePath(base);
  const fs::path dir = basePath.has_parent_path() ? basePath.parent_path() : fs::path(".");
  const std::string prefix = basePath.filename().string() + ".";
  const std::string suffix(buildTemporarySuffix);
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return true;  // nothing can be listed, so nothing was left there by a build
  bool ok = true;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // For base "CIC" the name "CIC.TLM.prep-tmp" has 16 characters, more than the 4 of the prefix
    // and 9 of the suffix, and matches. "CIC.prep-tmp" has 12: there prefix and suffix would share
    // the dot, and it is left alone.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::error_code removeError;
    // The entry itself is examined, not its target: a link to a folder is removed as a link. A
    // real folder is kept, since fs::remove would delete it if empty.
    if (fs::is_directory(fs::symlink_status(it->path(), removeError))) {
      err << "sermota-prep : " << it->path().string()
          << " est un dossier qui porte le nom d'un fichier temporaire de la construction : supprimez-le\n";
      ok = false;
      continue;
    }
    fs::remove(it->path(), removeError);
    if (removeError) {
      err << "sermota-prep : impossible de supprimer " << it->path().string() << ", reste d'une construction "
          << "interrompue : " << reason(removeError) << "\n";
      ok = false;
    }
  }
  return ok;
}

// The entries come in the fixed order TLM, PAR. On failure the list may already hold the first
// one.
bool sourceChecksums(const std::string& base, std::vector<IndexSetFile>& sources, std::ostream& err) {
  sources.clear();
  for (const char* source : {"TLM", "PAR"}) {
    IndexSetFile f;
    if (!checksumFile(base + "." + source, source, f, err)) return false;
    sources.push_back(f);
  }
  return true;
}

// Works in two passes: all entries are first added with a checksum of 0, then the checksums are
// filled in through pointers. The manifest is left out because it cannot contain its own checksum.
std::string manifestOf(std::vector<IndexSetFile> sources, const BuiltCorpus& built) {
  IndexSet set;
  set.files = std::move(sources);
  const std::size_t first = set.files.size();
  for (const BuiltFile& file : built.files)
    if (file.extension != indexSetExtension) set.files.push_back({file.extension, file.bytes.size(), 0});
  // The checksums of the built files side by side.
  std::vector<std::pair<IndexSetFile*, const BuiltFile*>> pieces;
  // The pointers are taken once set.files has its final size; a later push_back could move the
  // entries and leave them dangling.
  std::size_t at = first;
  for (const BuiltFile& file : built.files)
    if (file.extension != indexSetExtension) pieces.emplace_back(&set.files[at++], &file);
  // Each task writes to its own entry, so no lock is needed and the order of the manifest does not
  // depend on which task ends first.
  runPieces(pieces.size(), [&](std::size_t k) { pieces[k].first->checksum = checksumOf(pieces[k].second->bytes); });
  return writeIndexSet(set);
}

bool makeManifest(const std::string& base, const BuiltCorpus& built, std::string& manifest, std::ostream& err) {
  std::vector<IndexSetFile> sources;
  if (!sourceChecksums(base, sources, err)) return false;
  manifest = manifestOf(std::move(sources), built);
  return true;
}

std::string narrowPath(const fs::path& p) {
#ifdef _WIN32
  // The destructor of std::codecvt is protected; a derived type is what allows a local object of
  // it.
  struct Convert : std::codecvt<wchar_t, char, std::mbstate_t> {
  } convert;
  const std::wstring& wide = p.native();
  // Room for the longest encoding of each wide character, so the conversion cannot run out of
  // space; the excess is cut off below.
  std::string out(wide.size() * static_cast<std::size_t>(convert.max_length()), '\0');
  std::mbstate_t state{};
  const wchar_t* wideNext = nullptr;
  char* outNext = nullptr;
  if (convert.out(state, wide.data(), wide.data() + wide.size(), wideNext, out.data(), out.data() + out.size(),
                  outNext) != std::codecvt_base::ok)
    return p.string();
  out.resize(static_cast<std::size_t>(outNext - out.data()));
  return out;
#else
  return p.string();
#endif
}
