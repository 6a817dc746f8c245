// File primitives over operating-system handles, with the French texts of
// the DOS extended error codes. Every primitive returns its success and shows
// nothing; callers keep the flag in opOk and report failures themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using FileHandle = std::uint8_t;

// Access modes of File_Open (access in bits 0-2, sharing in bits 4-6).
inline constexpr std::uint8_t openReadDenyWrite = 0x20;
inline constexpr std::uint8_t openWriteDenyWrite = 0x21;

inline constexpr std::size_t lineBufferSize = 512;

// State of one text file read line by line. Every reader shares one 512-byte
// buffer, so only one text file is read by lines at a time.
struct LineReader {
  FileHandle handle = 0;
  bool atEnd = false;
  std::uint16_t pos = 0;    // 1-based index of the last byte taken from the buffer
  std::uint16_t count = 0;  // valid bytes in the buffer
};

// Names are host paths, used whole (however deep the folder), and found
// whatever their case; a backslash stands for the host's separator.
//
// Creates or truncates a file open for reading and writing; attribute 01h
// makes it read-only for later opens, 08h and 10h are refused (code 5).
bool File_Create(std::string_view name, std::uint8_t attribute, FileHandle& handle);
// Opens an existing file (access 0 read, 1 write, 2 both; code 12 otherwise).
// A directory does not open (code 5).
bool File_Open(std::string_view name, std::uint8_t mode, FileHandle& handle);
bool File_Close(FileHandle handle);
bool File_Read(FileHandle handle, void* buffer, std::uint16_t count, std::uint16_t& bytesRead);
// Succeeds only when every byte was written: a short write is a failure (code 29).
bool File_Write(FileHandle handle, const void* buffer, std::uint16_t count, std::uint16_t& written);
// Offsets are 64-bit so that corpora of several gigabytes can be walked.
bool File_Seek(FileHandle handle, std::int64_t offset);
bool File_Pos(FileHandle handle, std::int64_t& offset);
std::int64_t File_Size(FileHandle handle);  // 0 on failure
// A file or a directory of that name exists.
bool File_Exists(std::string_view name);
// A directory of that name exists; the last error stays as it was.
bool File_IsDirectory(std::string_view name);
bool File_OpenRead(std::string_view name, FileHandle& handle);
// Reads one 32-byte record; atEnd when no byte was read.
bool File_ReadRecord(FileHandle handle, std::uint8_t (&record)[32], bool& atEnd);
bool File_OpenText(std::string_view name, LineReader& reader);
// Reads the next line (at most 255 characters kept) into line. CR, LF and 1Ah
// end a line; CR LF and LF CR count as one line end. False when a read failed.
bool File_ReadLine(LineReader& reader, std::string& line);
// A new empty file open for writing only.
bool File_CreateText(std::string_view name, FileHandle& handle);
// The text then LF CR, in one write.
bool File_WriteLine(FileHandle handle, std::string_view text);
// Gives the file `from` the name `to` in one step, replacing any file of
// that name (a file written beside its final name and renamed once complete
// is never seen half written).
bool File_Rename(std::string_view from, std::string_view to);
// Removes a file.
bool File_Delete(std::string_view name);
// Bytes free on the drive that holds the directory (the current one when empty).
bool File_FreeSpace(std::string_view dir, std::int64_t& bytes);
// DOS extended error code of the last failure.
std::uint8_t File_LastError();
// The French text of a DOS extended error code; false for 0 and above 90.
bool File_ErrorText(std::uint8_t code, std::string& text);
// What File_ReportError shows for a code: its text, or for a code without one
// "Erreur inconnue (code N)."
std::string File_ErrorMessage(std::uint8_t code);
// Shows the text of the last error in a message box; sets stopRequested and backToMenu.
void File_ReportError();
// Shows "Traitement impossible, le fichier <name> est introuvable." (a name
// longer than 78 characters shown by its last ones); sets the two flags.
void File_ReportMissing(std::string_view name);
// Shows "Le fichier <name> est endommagé : relancez sermota-prep build."
// (a prepared file whose contents cannot be right); sets the two flags.
void File_ReportDamaged(std::string_view name);
// Directory of the program's data files, with its trailing separator: the
// executable's own when CATAL.DAT is there, else the installed data directory
// when it holds CATAL.DAT, else the executable's.
std::string File_ProgramDir();
// dataDir + corpusBase + "." + extension.
std::string corpusFileName(std::string_view extension);
// Closes every handle and clears the last error (tests call it between cases).
void resetFileAccess();
