/*
 * Folds code-page-437 bytes to plain capitals for comparing names, and separately rebuilds a path
 * one component at a time. The path walk reaches the host only through the two lookup functions,
 * and leaves the matching of names to find.
 */
#include "host_names.h"

// Both 0x82 (é) and 0x90 (É) give E; a byte with no case here stands only for itself.
std::uint8_t hostNameKey(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x83: case 0x84: case 0x85: case 0x86: case 0x8E: case 0x8F: case 0xA0: return 'A';
    case 0x80: case 0x87: return 'C';
    case 0x82: case 0x88: case 0x89: case 0x8A: case 0x90: return 'E';
    case 0x8B: case 0x8C: case 0x8D: case 0xA1: return 'I';
    case 0x93: case 0x94: case 0x95: case 0x99: case 0xA2: return 'O';
    case 0x81: case 0x96: case 0x97: case 0x9A: case 0xA3: return 'U';
    case 0x98: return 'Y';
    case 0xA4: case 0xA5: return 'N';
    default: return c;
  }
}

bool sameHostName(std::string_view cp437A, std::string_view cp437B) {
  // Folding maps one byte to one byte, so names of different lengths cannot match.
  if (cp437A.size() != cp437B.size()) return false;
  for (std::size_t i = 0; i < cp437A.size(); ++i) {
    if (hostNameKey(static_cast<std::uint8_t>(cp437A[i])) != hostNameKey(static_cast<std::uint8_t>(cp437B[i])))
      return false;
  }
  return true;
}

std::string resolveHostPath(const std::string& path, std::size_t rootLength, char separator,
                            const HostDirectoryLookup& lookup) {
  std::string resolved = path.substr(0, rootLength);
  std::size_t start = rootLength;
  bool searching = true;  // once a component is missing in every form, the rest is too
  // The last component sets start to size + 1, which ends the loop. Empty components are dropped,
  // so a//b becomes a/b.
  while (start <= path.size()) {
    std::size_t end = path.find(separator, start);
    if (end == std::string::npos) end = path.size();
    const std::string component = path.substr(start, end - start);
    if (!component.empty()) {
      std::string actual = component;
      // Each lookup uses the corrected directory so far: /Data/catal.dat may become /data/, then
      // /data/CATAL.DAT.
      if (searching && component != "." && component != ".." && !lookup.exists(resolved + component)) {
        std::string found;
        if (lookup.find(resolved, component, found)) actual = found;
        else searching = false;
      }
      resolved += actual;
      if (end < path.size()) resolved += separator;
    }
    start = end + 1;
  }
  return resolved;
}
