// What the fuzz targets share: a private folder for the files a target
// writes, the cutting of one input into several files, and the program's
// state brought back to a fresh start-up on the headless backend before each
// input, so that no input sees what the one before it left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The folder of this process (created on first use, removed at exit); its
// path ends with a separator and stays short, for the program cuts names.
const std::string& fuzzFolder();
// fuzzFolder() + name.
std::string fuzzPath(std::string_view name);
// Writes bytes into fuzzFolder()/name, replacing the file.
void fuzzWrite(std::string_view name, std::string_view bytes);
// Removes fuzzFolder()/name if it is there.
void fuzzRemove(std::string_view name);
// Every file of fuzzFolder() removed.
void fuzzClearFolder();

// The input cut at each line "@@@@" (the separator line and its LF taken
// out) into exactly `count` pieces: missing pieces are empty, and a
// separator beyond the last piece stays in it.
inline constexpr std::string_view fuzzSeparator = "\n@@@@\n";
std::vector<std::string_view> fuzzPieces(const std::uint8_t* data, std::size_t size, std::size_t count);

// Every module of the program back to its start-up values; a headless
// backend with these keys (key-script notation), the screen set up, the
// program's texts, windows, zones and hooks made as at start-up; dataDir and
// startDir the fuzz folder, corpus "CORP", opOk true, zone 2 framed.
void fuzzStartProgram(std::string_view keys);

// keys, then enough to page through any result and to leave every viewer
// and question: PgDn pages, then F3 and Esc.
std::string fuzzKeysThenLeave(std::string_view keys, int pages = 60);

// Keys of a result viewer, one for each byte of the piece (at most 64):
// pages and lines forward and back.
std::string fuzzViewerKeys(std::string_view piece);

// Aborts with the message when the condition fails: what the target checks
// beyond the sanitizers.
void fuzzCheck(bool condition, const char* what);
