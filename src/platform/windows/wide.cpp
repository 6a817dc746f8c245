/*
 * Converts between UTF-8 and UTF-16 by measuring first and filling second, and reads environment
 * variables through both conversions.
 */
#include "wide.h"

#include <windows.h>

#include <vector>

std::wstring widen(std::string_view utf8) {
  // The conversion call fails on a zero length, so empty text returns before it.
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string environmentVariable(const char* name) {
  const std::wstring wname = widen(name);
  std::vector<wchar_t> buf(256);
  for (;;) {
    const DWORD n = GetEnvironmentVariableW(wname.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return narrow(std::wstring_view(buf.data(), n));
    // On a short buffer n includes the terminator: a value of 300 characters gives 301, the buffer
    // grows to 302, and the next pass gets 300.
    buf.resize(n + 1);
  }
}
