// Comparing file names as DOS users expect on every host: without regard to
// case or accents (CATAL.DAT, catal.dat and Catal.Dat are one file; so are
// ÉTUDE.TXT and etude.txt).
#pragma once

#include <cstdint>
#include <string_view>

// Capital without accent of a code-page-437 character.
std::uint8_t hostNameKey(std::uint8_t c);
// The two code-page-437 names are the same name.
bool sameHostName(std::string_view cp437A, std::string_view cp437B);
