// Reading back what a test had the program write.
#pragma once

#include <string>

// Every byte of the file at path (empty when it cannot be read). On Windows
// an absolute path is taken literally, so that LPT1.txt is the file, not the
// printer port of that name.
std::string readFileBytes(const std::string& path);

// Removes the directory at path and everything in it, quietly; on Windows
// through literal paths too, so that a file named LPT1.txt goes as well.
void removeTree(const std::string& path);

// A new directory of the system's temporary directory named stem followed by
// a random number; empty when none could be made.
std::string makeTempDir(const std::string& stem);

// Sets the environment variable name to value for what the process reads
// later (null: removes it).
void setEnvironment(const char* name, const char* value);
