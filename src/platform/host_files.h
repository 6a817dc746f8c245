// The host side of file access: small DOS-like handles over host file
// descriptors, DOS names found on the host whatever their case, and host
// errors turned into DOS extended error codes (host_errors.h).
//
// Names are code-page-437 texts as the program holds them; a backslash stands
// for the host's separator. A name is first tried as it is; when it does not
// exist, each of its components is looked up in its directory without regard
// to case or accents (CATAL.DAT, catal.dat and Catal.Dat are one file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host_errors.h"

// Handles 0 to 4 belong to the standard devices, as on DOS: files get the
// numbers from hostFirstHandle onward and 0 is never a file.
inline constexpr std::uint8_t hostFirstHandle = 5;
inline constexpr int hostMaxHandles = 40;

// Access asked of Host_Open (bits 0-2 of a DOS open mode).
enum class HostAccess : std::uint8_t { read = 0, write = 1, readWrite = 2 };

// The host path that a program name stands for: backslashes turned into the
// separator, UTF-8, each component found whatever its case. Components that
// exist in no case are kept as given (a file about to be created keeps its name).
std::string Host_ResolveName(std::string_view name);

// Creates or truncates a file, open for reading and writing. readOnly gives a
// file that later opens may only read.
bool Host_Create(std::string_view name, bool readOnly, std::uint8_t& handle);
// Opens an existing file; a directory cannot be opened (access denied).
bool Host_Open(std::string_view name, HostAccess access, std::uint8_t& handle);
bool Host_Close(std::uint8_t handle);
// Reads up to count bytes; fewer only at the end of the file.
bool Host_Read(std::uint8_t handle, void* buffer, std::size_t count, std::size_t& bytesRead);
// Writes all count bytes; written says how many reached the file when it fails.
bool Host_Write(std::uint8_t handle, const void* buffer, std::size_t count, std::size_t& written);
// Moves the file pointer (origin as lseek: 0 start, 1 current, 2 end).
bool Host_Seek(std::uint8_t handle, std::int64_t offset, int origin, std::int64_t& newPosition);
// A file or a directory of that name exists.
bool Host_Exists(std::string_view name);
// A directory of that name exists (leaves the last error as it was).
bool Host_IsDirectory(std::string_view name);
// Gives the file `from` the name `to` in one step, replacing a file already
// called `to`: a reader sees the old file or the new one, never a part.
bool Host_Rename(std::string_view from, std::string_view to);
// Removes a file (not a directory).
bool Host_Remove(std::string_view name);
// Bytes free for an ordinary user on the file system that holds the
// directory `dir` (the current directory when empty); false when unknown.
bool Host_FreeSpace(std::string_view dir, std::int64_t& bytes);

// The DOS code of the last failure (0 before any).
std::uint8_t Host_LastError();
void Host_SetLastError(std::uint8_t code);

// Directory of the running executable with its trailing separator (UTF-8).
std::string Host_ExecutableDir();
// Directory of the data files of an installed program, found from the
// executable's (bin/../share/sermota/), with its trailing separator (UTF-8);
// shared by every system (host_dirs.cpp).
std::string Host_InstalledDataDir();

// Closes every handle and clears the last error (tests call it between cases).
void resetHostFiles();
// Handles open now (tests check that nothing leaks).
int Host_OpenCount();
