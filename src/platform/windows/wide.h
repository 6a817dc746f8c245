// UTF-8 and the UTF-16 of the Windows API.
#pragma once

#include <string>
#include <string_view>

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
// The value of an environment variable in UTF-8; empty when it is not set.
std::string environmentVariable(const char* name);
