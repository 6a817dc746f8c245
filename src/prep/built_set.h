// The files of a build put in place as one set: each written beside its
// final name, then renamed into place, the manifest of the set (BASE.MAN)
// last, so that the program never takes a mix of two builds for one set.
#pragma once

#include <filesystem>
#include <ostream>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

#include "format/index_set.h"
#include "index_files.h"

// One file to write: its final path and its bytes.
using OutputFile = std::pair<std::string, const std::string*>;

// Writes every file under its temporary name (path + ".prep-tmp"), the last
// one first, then renames them into place in order, removing the obsolete
// files before the last rename. While the last file's temporary exists the
// set on disk is not to be trusted: on a failure once renaming has begun it
// stays, so that the program refuses the set until a build completes; on a
// failure before, every temporary goes and the old files stay as they were.
// Failures are told on err.
bool writeFilesInPlace(const std::vector<OutputFile>& files, const std::vector<std::string>& obsolete,
                       std::ostream& err);

// Why the last file operation failed, in French ("permission refusée",
// "système de fichiers en lecture seule", ...).
std::string prepReason(const std::error_code& ec);
// Empty when path names a regular file (through links); otherwise why it
// cannot be read as one: missing, a folder, a loop of links, a FIFO or a
// device (which would leave the tool waiting), ...
std::string whyNotAFile(const std::string& path);

// Removes what an interrupted build of base left: BASE.*.prep-tmp beside it.
// False, told on err, when one of them cannot go (a folder of that name, a
// folder that refuses).
bool removeBuildLeftovers(const std::string& base, std::ostream& err);

// The manifest of the set made of base's text and part table as they are on
// disk and of the built files; the built files are the ones of `built` (the
// manifest itself excepted). False, told on err, when the text or the part
// table cannot be read.
bool makeManifest(const std::string& base, const BuiltCorpus& built, std::string& manifest, std::ostream& err);
// The same in two steps, so that the sources' checksums can be taken while
// the files are built: the text's and the part table's entries, then the
// manifest with the built files' (their checksums taken side by side).
bool sourceChecksums(const std::string& base, std::vector<IndexSetFile>& sources, std::ostream& err);
std::string manifestOf(std::vector<IndexSetFile> sources, const BuiltCorpus& built);
// The path as the narrow string it was made from, the one the C library's
// fopen takes. A path of Windows holds UTF-16 made from the command line's
// code page, and its string() is UTF-8: a folder named with accents would
// then be opened as another name.
std::string narrowPath(const std::filesystem::path& p);
