// Choosing the backend and reading the command line at start-up.
#pragma once

#include <string>

// Sets the backend up from the environment: SERMOTA_KEYS=FILE runs headless
// with the keys of FILE (SERMOTA_SCREEN, SERMOTA_ATTRS and SERMOTA_SCREENS
// name the output files, SERMOTA_FRAMES the folder of the graphics frames);
// otherwise the terminal. False, with a French
// message in error, when the key file cannot be used or there is no terminal.
bool Platform_Start(int argc, char** argv, std::string& error);
// The in-memory screen with no key to read, for a run that writes its
// results to the standard output and shows nothing.
void Platform_StartWithoutScreen();
// Command-line argument n (1 = the first after the program name); empty when absent.
std::string Platform_Argument(int n);
// The separator of directories in the host's paths.
#ifdef _WIN32
inline constexpr char hostPathSeparator = '\\';
#else
inline constexpr char hostPathSeparator = '/';
#endif
// Current directory of the process, without a trailing separator.
std::string Platform_CurrentDirectory();
// Full path of the running executable, as the system reports it.
std::string Platform_ExecutablePath();
// Makes the standard output take bytes as they are written: no line-end
// translation, for documents that carry their own CR LF.
void Platform_BinaryStandardOutput();
