/*
 * Runs the command line of the corpus tool: Prep_Main picks the command, parseOptions fills a
 * PrepOptions, and build and check share scanCorpus, which turns the part table and the annotated
 * text into one CorpusScan and a list of faults. From that scan buildCorpusFiles makes the output
 * in memory; build writes it to disk, while check compares it with what is there. The exit status
 * separates bad usage or a file that cannot be read or written from bad contents. A build writes
 * its files only after a scan without faults.
 */
#include "prep_tool.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>

#include "built_set.h"
#include "conllu_import.h"
#include "format/index_set.h"
#include "index_files.h"
#include "parallel_scan.h"
#include "part_table.h"
#include "text_import.h"
#include "utf8_check.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* usageText =
    "Usage : sermota-prep COMMANDE ...\n"
    "\n"
    "  build DOSSIER/BASE   construit, à partir du texte annoté BASE.TLM et de la table\n"
    "                       des parties BASE.PAR, tous les fichiers que le programme lit :\n"
    "                       BASE.ALP .MOT .HIE .FCO .H1 à .H12 .STA .PAG et .TAB (la table\n"
    "                       des matières n'est écrite que si elle n'existe pas), puis\n"
    "                       BASE.MAN, qui décrit l'ensemble construit ; une construction\n"
    "                       interrompue est reprise depuis le début\n"
    "  check DOSSIER/BASE   signale chaque défaut du corpus (fichier:ligne:colonne) et\n"
    "                       chaque fichier construit qui ne correspond plus au texte ;\n"
    "                       statut 0 seulement pour un corpus sans défaut\n"
    "  import SOURCE CIBLE  convertit un texte UTF-8 (fins de ligne LF ou CR LF) en page\n"
    "                       de code 437 avec des fins de ligne CR LF\n"
    "%CONLLU%"
    "\n"
    "Options de build et check :\n"
    "  --index cle|form     mot d'index : la clé de l'annotation (par défaut) ou la forme\n"
    "                       visible du mot\n"
    "  --level P            seuil de spécificité des marques de BASE.HIE (0.05 par défaut)\n"
    "  --threads N          nombre de lecteurs du texte (par défaut un par processeur\n"
    "                       pour les textes de 16 Mo et plus)\n"
    "  --help               cette aide\n"
    "\n"
    "Statut de sortie : 0 succès, 1 défauts dans le corpus (rien n'est écrit),\n"
    "2 usage incorrect ou fichier illisible ou impossible à écrire.\n"
    "\n"
    "Le format des fichiers d'un corpus (texte annoté, table des parties, CATAL.DAT,\n"
    "noms des fichiers) est décrit dans docs/corpus-format.md.\n";

// The usage with the help of the conllu command in its place.
std::string usage() {
  std::string text = usageText;
  const std::size_t at = text.find("%CONLLU%");
  // The 8 is the length of the placeholder, so the two must change together.
  if (at != std::string::npos) text.replace(at, 8, conlluUsageText);
  return text;
}

constexpr std::size_t readChunk = 1 << 20;
constexpr std::uintmax_t progressFrom = 64u << 20;  // texts above 64 Mo show their progress

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The base path without a known extension the user may have typed.
std::string basePath(std::string base) {
  // At most one extension goes, and only in these exact spellings: "D/B.TLM" becomes "D/B" and
  // "D/B.TLM.PAR" becomes "D/B.TLM". The size test keeps a name that is nothing but an extension.
  for (const char* ext : {".TLM", ".tlm", ".PAR", ".par"}) {
    const std::string_view e(ext);
    if (base.size() > e.size() && base.compare(base.size() - e.size(), e.size(), e) == 0) {
      base.resize(base.size() - e.size());
      break;
    }
  }
  return base;
}

// Says on err why path cannot be read as a file; true when it can be tried.
bool readableFile(const std::string& path, std::ostream& err) {
  const std::string why = whyNotAFile(path);
  if (why.empty()) return true;
  // This compares with the exact text that whyNotAFile returns, so a change of wording there
  // changes which message is printed.
  if (why == "introuvable")
    err << "sermota-prep : fichier " << path << " introuvable\n";
  else
    err << "sermota-prep : " << path << " ne peut être lu : " << why << "\n";
  return false;
}

// Reads path into bytes and reports a failure on err. The limit is tested before the buffer is
// sized, so an oversized file takes no memory. On failure the contents of bytes are not to be
// used.
bool readWholeFile(const std::string& path, std::string& bytes, std::uintmax_t limit, std::ostream& err) {
  std::error_code ec;
  if (!readableFile(path, err)) return false;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    err << "sermota-prep : " << path << " ne peut être lu : " << prepReason(ec) << "\n";
    return false;
  }
  if (size > limit) {
    err << "sermota-prep : " << path << " est trop grand (" << size << " octets)\n";
    return false;
  }
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    err << "sermota-prep : impossible d'ouvrir " << path << " : "
        << prepReason(std::error_code(errno, std::generic_category())) << "\n";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f.get());
  // A file that became shorter after its size was taken also ends here, as a read error, rather
  // than leaving zero bytes at the end of the buffer.
  if (got != bytes.size() || std::ferror(f.get())) {
    err << "sermota-prep : erreur de lecture de " << path << "\n";
    return false;
  }
  return true;
}

// With 1200 faults, 1000 are printed and the line after them says that there are 200 others.
void printFindings(const PrepFaults& faults, std::ostream& to) {
  for (const PrepFault& f : faults.faults) to << formatFault(f) << "\n";
  if (faults.faultCount > faults.faults.size())
    to << "... et " << faults.faultCount - faults.faults.size() << " autres défauts\n";
  for (const PrepFault& w : faults.warnings) to << "avertissement : " << formatFault(w) << "\n";
}

// Reads BASE.PAR and scans BASE.TLM. False when a file cannot be read
// (reported on err); faults of their contents are in faults.
bool scanCorpus(const std::string& base, const PrepOptions& options, CorpusScan& scan, PrepFaults& faults,
                std::ostream& err) {
  const std::string parName = base + ".PAR", tlmName = base + ".TLM";
  std::string parBytes;
  if (!readWholeFile(parName, parBytes, 1u << 20, err)) return false;
  PrepPartTable parts;
  // The result is not tested: faults of the table stay in the list and the text is scanned all the
  // same, so that one run reports the faults of both files.
  readPartTable(parBytes, parName, parts, faults);

  std::error_code ec;
  if (!readableFile(tlmName, err)) return false;
  const std::uintmax_t size = fs::file_size(tlmName, ec);
  File f(std::fopen(tlmName.c_str(), "rb"));
  if (!f || ec) {
    err << "sermota-prep : impossible d'ouvrir " << tlmName << " : "
        << prepReason(ec ? ec : std::error_code(errno, std::generic_category())) << "\n";
    return false;
  }
  unsigned threads = options.threads;
  // hardware_concurrency may return 0 when the number is unknown; threads is then 0 and the
  // sequential pass below is taken.
  if (threads == 0) threads = size >= prepParallelFrom ? std::min(16u, std::thread::hardware_concurrency()) : 1;
  // The parallel reading is only a shortcut for a corpus without faults. It receives no fault
  // list, so when it gives up nothing has been reported twice, and the pass below starts again
  // with beginScan. f has not been read yet and still stands at the start of the text.
  if (threads > 1 && faults.faultCount == 0) {
    if (size >= progressFrom)
      err << "sermota-prep : lecture de " << tlmName << " (" << threads << " lecteurs)\n" << std::flush;
    if (parallelScan(tlmName, size, parts, options, threads, scan)) return true;
  }
  beginScan(scan, parts, tlmName, options);
  std::string chunk(readChunk, '\0');
  std::uintmax_t done = 0;
  int shown = 0;
  while (!scan.stopped) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), f.get());
    if (got == 0) break;
    scanChunk(scan, std::string_view(chunk.data(), got), faults);
    done += got;
    if (size >= progressFrom) {
      // Progress is shown in whole tenths, each once: at 35 % done, tenth is 3 and "30 %" is
      // printed if it was not already. size cannot be 0 here, as it is at least progressFrom.
      const int tenth = static_cast<int>(done * 10 / size);
      if (tenth > shown) {
        shown = tenth;
        err << "sermota-prep : lecture de " << tlmName << " " << tenth * 10 << " %\n" << std::flush;
      }
    }
  }
  // fread returns 0 both at the end of the file and on an error. The two are told apart before
  // endScan, which would otherwise judge a text cut short as if it were whole.
  if (std::ferror(f.get())) {
    err << "sermota-prep : erreur de lecture de " << tlmName << "\n";
    return false;
  }
  endScan(scan, faults);
  return true;
}

std::string outputName(const std::string& base, const std::string& ext) { return base + "." + ext; }

// Sorts the arguments from index `from` on into options and positional ones, which may be mixed in
// any order. A repeated option keeps its last value. False when an option is unknown or its value
// is wrong, after a message on err.
bool parseOptions(const std::vector<std::string>& args, std::size_t from, std::vector<std::string>& positional,
                  PrepOptions& options, bool& help, std::ostream& err) {
  for (std::size_t i = from; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    const bool takesValue = a == "--index" || a == "--level" || a == "--threads";
    // Both prefixes are 8 characters long with their equals sign, so "--level=0.01" is cut into
    // "--level" and "0.01"; from here on it is handled like the form with two arguments.
    if (a.rfind("--index=", 0) == 0 || a.rfind("--level=", 0) == 0) {
      value = a.substr(8);
      a.resize(7);
    } else if (a.rfind("--threads=", 0) == 0) {
      value = a.substr(10);
      a.resize(9);
    } else if (takesValue) {
      if (i + 1 >= args.size()) {
        err << "sermota-prep : l'option " << a << " demande une valeur\n";
        return false;
      }
      // The index moves on as well, so that the value is not read again as a positional argument.
      value = args[++i];
    }
    if (a == "--help" || a == "-h") {
      // The parsing goes on, so a wrong option after --help still ends in an error.
      help = true;
    } else if (a == "--index") {
      if (value == "form" || value == "forme") options.indexByForm = true;
      else if (value == "cle" || value == "clé" || value == "key") options.indexByForm = false;
      else {
        err << "sermota-prep : --index attend « cle » ou « form », pas « " << value << " »\n";
        return false;
      }
    } else if (a == "--level") {
      char* end = nullptr;
      const double level = std::strtod(value.c_str(), &end);
      // The comparisons are negated so that "nan", which strtod accepts, is refused too: every
      // comparison with it is false. The test on *end refuses text after the number, as in
      // "0.05x".
      if (value.empty() || *end != '\0' || !(level > 0.0) || !(level < 1.0)) {
        err << "sermota-prep : --level attend une probabilité entre 0 et 1, pas « " << value << " »\n";
        return false;
      }
      options.level = level;
    } else if (a == "--threads") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      // 0 is refused because PrepOptions uses it for the automatic choice. A number too large for
      // long comes back as LONG_MAX or LONG_MIN and fails the range test.
      if (value.empty() || *end != '\0' || n < 1 || n > 64) {
        err << "sermota-prep : --threads attend un nombre de 1 à 64, pas « " << value << " »\n";
        return false;
      }
      options.threads = static_cast<unsigned>(n);
    } else if (a.size() > 1 && a[0] == '-') {
      err << "sermota-prep : option inconnue « " << a << " »\n";
      return false;
    } else {
      positional.push_back(a);
    }
  }
  return true;
}

}  // namespace

// Builds the files of a corpus in a fixed order: leftovers of an earlier run, scan, construction
// in memory, then one call that writes everything. Each step that fails returns before that call.
int Prep_Build(const std::string& rawBase, const PrepOptions& options, std::ostream& out, std::ostream& err) {
  const std::string base = basePath(rawBase);
  CorpusScan scan;
  PrepFaults faults;
  if (!removeBuildLeftovers(base, err)) return prepExitFailure;
  if (!scanCorpus(base, options, scan, faults, err)) return prepExitFailure;
  if (faults.faultCount > 0) {
    printFindings(faults, err);
    err << "sermota-prep : " << faults.faultCount << " défaut(s) dans le corpus " << base
        << " : aucun fichier écrit\n";
    return prepExitFaults;
  }
  // The text is read once more for its checksum while its files are built.
  std::vector<IndexSetFile> sources;
  // The thread has its own stream and flag, which are read only after the join, so err is never
  // written by two threads at once. Until then sources belongs to the thread too.
  std::ostringstream sourcesErr;
  bool sourcesRead = false;
  std::thread checksums([&] { sourcesRead = sourceChecksums(base, sources, sourcesErr); });
  BuiltCorpus built;
  buildCorpusFiles(scan, built, faults);
  checksums.join();
  err << sourcesErr.str();
  if (!sourcesRead) return prepExitFailure;
  const std::string manifest = manifestOf(std::move(sources), built);

  // The list takes the addresses of bytes held by built and manifest, so both must stay alive and
  // unchanged until writeFilesInPlace has returned.
  std::vector<OutputFile> files;
  for (const BuiltFile& f : built.files) files.emplace_back(outputName(base, f.extension), &f.bytes);
  std::error_code ec;
  const std::string tabName = outputName(base, "TAB");
  const bool writeContents = !fs::exists(tabName, ec);
  if (writeContents) files.emplace_back(tabName, &built.contents);
  // The manifest goes last: until it is in place the set is not complete.
  files.emplace_back(outputName(base, std::string(indexSetExtension)), &manifest);
  // Files of an earlier build that no longer belong to the corpus.
  std::vector<std::string> obsolete;
  // With 3 parts, the names from H4 to H12 are listed; with 12, none.
  for (std::size_t p = scan.parts.parts.size() + 1; p <= 12; ++p) obsolete.push_back(outputName(base, "H" + std::to_string(p)));
  if (!built.pageTables) obsolete.push_back(outputName(base, "PAG"));
  if (!writeFilesInPlace(files, obsolete, err)) return prepExitFailure;

  printFindings(faults, err);
  if (!built.pageTables)
    err << "sermota-prep : pas de fichier " << outputName(base, "PAG") << " : " << built.noPageTables
        << " (le programme lira le texte depuis son début pour trouver une page)\n";
  out << base << " : " << scan.occurrences << " mots annotés, " << built.distinctWords << " mots d'index, "
      << scan.parts.parts.size() << " partie(s) ; écrits :";
  for (const BuiltFile& f : built.files) out << " " << f.extension;
  if (writeContents) out << " TAB";
  out << " " << indexSetExtension << "\n";
  return prepExitOk;
}

// Rebuilds the files in memory and compares them byte for byte with those on disk, writing
// nothing. The findings are the result of this command, so they go to out, whereas build sends
// them to err.
int Prep_Check(const std::string& rawBase, const PrepOptions& options, std::ostream& out, std::ostream& err) {
  const std::string base = basePath(rawBase);
  CorpusScan scan;
  PrepFaults faults;
  if (!scanCorpus(base, options, scan, faults, err)) return prepExitFailure;
  std::vector<std::string> notBuilt;
  if (faults.faultCount == 0) {
    // Built files must say what the text says.
    BuiltCorpus built;
    // Findings made while building do not count in the result of the check.
    PrepFaults ignored;
    buildCorpusFiles(scan, built, ignored);
    // The manifest must describe the files as they are now.
    std::string manifest;
    if (!makeManifest(base, built, manifest, err)) return prepExitFailure;
    // With the manifest added to the list, the loop below compares it like the other files.
    // built.contents is not in the comparison, so the table of contents may differ from what a
    // build would write.
    built.files.push_back({std::string(indexSetExtension), manifest});
    std::error_code tmpError;
    const std::string marker = outputName(base, std::string(indexSetExtension)) + std::string(buildTemporarySuffix);
    if (fs::exists(marker, tmpError))
      addFault(faults, marker, 0, 0,
               "reste d'une construction interrompue : relancez « sermota-prep build " + base + " »");
    for (const BuiltFile& f : built.files) {
      const std::string name = outputName(base, f.extension);
      std::error_code ec;
      // An absent file is not a fault: it is listed at the end and the status stays 0, so a corpus
      // can be checked before its first build.
      if (!fs::exists(name, ec)) {
        notBuilt.push_back(f.extension);
        continue;
      }
      std::string bytes;
      if (!readWholeFile(name, bytes, std::uintmax_t{1} << 34, err)) return prepExitFailure;
      if (bytes != f.bytes)
        addFault(faults, name, 0, 0, "ne correspond plus au texte : relancez « sermota-prep build " + base + " »");
    }
    std::error_code ec;
    // The loop above looks only at files that a build would produce, so a page file that should no
    // longer be there needs its own test.
    if (!built.pageTables && fs::exists(outputName(base, "PAG"), ec))
      addFault(faults, outputName(base, "PAG"), 0, 0,
               "ne devrait pas exister (" + built.noPageTables + ") : relancez « sermota-prep build " + base + " »");
  }
  printFindings(faults, out);
  if (faults.faultCount > 0) {
    out << base << " : " << faults.faultCount << " défaut(s)\n";
    return prepExitFaults;
  }
  out << base << " : aucun défaut (" << scan.occurrences << " mots annotés)";
  if (!notBuilt.empty()) {
    out << " ; pas encore construits :";
    for (const auto& e : notBuilt) out << " " << e;
  }
  out << "\n";
  return prepExitOk;
}

// Converts the whole text in memory, up to 2 GB, and writes dst only when the conversion has
// succeeded; on a fault, its place in src is reported and dst is not touched.
int Prep_Import(const std::string& src, const std::string& dst, std::ostream& out, std::ostream& err) {
  (void)out;
  std::string text;
  if (!readWholeFile(src, text, std::uintmax_t{1} << 31, err)) return prepExitFailure;
  std::string converted;
  const ImportResult r = importUtf8ToCp437(text, converted);
  if (!r.ok) {
    err << src << ":" << r.line << ":" << r.column << ": " << r.message << "\n";
    return prepExitFaults;
  }
  if (!writeFilesInPlace({{dst, &converted}}, {}, err)) return prepExitFailure;
  return prepExitOk;
}

// Usage that was asked for goes to out with success; a call without arguments gets the same text
// on err with a failure status.
int Prep_Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << usage();
    return prepExitFailure;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << usage();
    return prepExitOk;
  }
  // This command receives its arguments unparsed, before parseOptions could refuse options that it
  // does not know.
  if (command == "conllu") return Prep_Conllu(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  std::vector<std::string> positional;
  PrepOptions options;
  bool help = false;
  // Parsing starts after the command, so options must follow it: with "--threads 4 build B",
  // "--threads" is taken for the command and refused.
  if (!parseOptions(args, 1, positional, options, help, err)) return prepExitFailure;
  if (help) {
    out << usage();
    return prepExitOk;
  }
  if (command == "build" || command == "check") {
    if (positional.size() != 1) {
      err << "sermota-prep : " << command << " attend un seul argument, DOSSIER/BASE\n";
      return prepExitFailure;
    }
    if (command == "build") return Prep_Build(positional[0], options, out, err);
    const int status = Prep_Check(positional[0], options, out, err);
    // This comes after the report and leaves the status as it is. It is skipped when the check
    // could not read or describe its files.
    if (status != prepExitFailure) warnUtf8Corpus(positional[0], out);
    return status;
  }
  if (command == "import") {
    if (positional.size() != 2) {
      err << "sermota-prep : import attend deux arguments, SOURCE et CIBLE\n";
      return prepExitFailure;
    }
    return Prep_Import(positional[0], positional[1], out, err);
  }
  err << "sermota-prep : commande inconnue « " << command << " » (voir sermota-prep --help)\n";
  return prepExitFailure;
}
