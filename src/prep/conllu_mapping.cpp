/*
 * Turns parsed CoNLL-U words into two things: a ten-character string of grammatical codes, and a
 * short lower-case key in code page 437. conlluMapSentence codes the words of a sentence one at a
 * time through conlluCodes, then joins participles to their auxiliaries and rewrites the codes of
 * both. conlluCodes settles the part of speech first, because it decides which of the later
 * positions are filled and what their digits mean. Tags of the LASLA kind take precedence over the
 * universal tag, which serves as the fallback. conlluKey works apart from this, on lemma and form,
 * and counts its alterations in a TextChanges. No mutable state is kept between calls.
 */
#include "conllu_mapping.h"

#include <algorithm>

#include "text_import.h"

namespace {

// One table row. An empty text is meaningful: the character is dropped, as with the combining
// marks from U+0300 on. Rows must stay in ascending order of cp, because the lookup is a binary
// search.
struct Transliteration {
  char32_t cp;
  const char* text;
};

// Generated from the Unicode decompositions: the letter without its marks,
// Greek letters in Latin transcription, typographic punctuation as ASCII.
constexpr Transliteration transliterations[] = {
    {0x00C0, "A"}, {0x00C1, "A"}, {0x00C2, "A"}, {0x00C3, "A"}, {0x00C4, "A"}, {0x00C5, "A"}, {0x00C7, "C"},
    {0x00C8, "E"}, {0x00C9, "E"}, {0x00CA, "E"}, {0x00CB, "E"}, {0x00CC, "I"}, {0x00CD, "I"}, {0x00CE, "I"},
    {0x00CF, "I"}, {0x00D1, "N"}, {0x00D2, "O"}, {0x00D3, "O"}, {0x00D4, "O"}, {0x00D5, "O"}, {0x00D6, "O"},
    {0x00D9, "U"}, {0x00DA, "U"}, {0x00DB, "U"}, {0x00DC, "U"}, {0x00DD, "Y"}, {0x00E0, "a"}, {0x00E1, "a"},
    {0x00E2, "a"}, {0x00E3, "a"}, {0x00E4, "a"}, {0x00E5, "a"}, {0x00E7, "c"}, {0x00E8, "e"}, {0x00E9, "e"},
    {0x00EA, "e"}, {0x00EB, "e"}, {0x00EC, "i"}, {0x00ED, "i"}, {0x00EE, "i"}, {0x00EF, "i"}, {0x00F1, "n"},
    {0x00F2, "o"}, {0x00F3, "o"}, {0x00F4, "o"}, {0x00F5, "o"}, {0x00F6, "o"}, {0x00F9, "u"}, {0x00FA, "u"},
    {0x00FB, "u"}, {0x00FC, "u"}, {0x00FD, "y"}, {0x00FF, "y"}, {0x0100, "A"}, {0x0101, "a"}, {0x0102, "A"},
    {0x0103, "a"}, {0x0104, "A"}, {0x0105, "a"}, {0x0106, "C"}, {0x0107, "c"}, {0x0108, "C"}, {0x0109, "c"},
    {0x010A, "C"}, {0x010B, "c"}, {0x010C, "C"}, {0x010D, "c"}, {0x010E, "D"}, {0x010F, "d"}, {0x0110, "D"},
    {0x0111, "d"}, {0x0112, "E"}, {0x0113, "e"}, {0x0114, "E"}, {0x0115, "e"}, {0x0116, "E"}, {0x0117, "e"},
    {0x0118, "E"}, {0x0119, "e"}, {0x011A, "E"}, {0x011B, "e"}, {0x011C, "G"}, {0x011D, "g"}, {0x011E, "G"},
    {0x011F, "g"}, {0x0120, "G"}, {0x0121, "g"}, {0x0122, "G"}, {0x0123, "g"}, {0x0124, "H"}, {0x0125, "h"},
    {0x0126, "H"}, {0x0127, "h"}, {0x0128, "I"}, {0x0129, "i"}, {0x012A, "I"}, {0x012B, "i"}, {0x012C, "I"},
    {0x012D, "i"}, {0x012E, "I"}, {0x012F, "i"}, {0x0130, "I"}, {0x0131, "i"}, {0x0132, "IJ"}, {0x0133, "ij"},
    {0x0134, "J"}, {0x0135, "j"}, {0x0136, "K"}, {0x0137, "k"}, {0x0138, "k"}, {0x0139, "L"}, {0x013A, "l"},
    {0x013B, "L"}, {0x013C, "l"}, {0x013D, "L"}, {0x013E, "l"}, {0x0141, "L"}, {0x0142, "l"}, {0x0143, "N"},
    {0x0144, "n"}, {0x0145, "N"}, {0x0146, "n"}, {0x0147, "N"}, {0x0148, "n"}, {0x0149, "n"}, {0x014A, "N"},
    {0x014B, "n"}, {0x014C, "O"}, {0x014D, "o"}, {0x014E, "O"}, {0x014F, "o"}, {0x0150, "O"}, {0x0151, "o"},
    {0x0152, "OE"}, {0x0153, "oe"}, {0x0154, "R"}, {0x0155, "r"}, {0x0156, "R"}, {0x0157, "r"}, {0x0158, "R"},
    {0x0159, "r"}, {0x015A, "S"}, {0x015B, "s"}, {0x015C, "S"}, {0x015D, "s"}, {0x015E, "S"}, {0x015F, "s"},
    {0x0160, "S"}, {0x0161, "s"}, {0x0162, "T"}, {0x0163, "t"}, {0x0164, "T"}, {0x0165, "t"}, {0x0166, "T"},
    {0x0167, "t"}, {0x0168, "U"}, {0x0169, "u"}, {0x016A, "U"}, {0x016B, "u"}, {0x016C, "U"}, {0x016D, "u"},
    {0x016E, "U"}, {0x016F, "u"}, {0x0170, "U"}, {0x0171, "u"}, {0x0172, "U"}, {0x0173, "u"}, {0x0174, "W"},
    {0x0175, "w"}, {0x0176, "Y"}, {0x0177, "y"}, {0x0178, "Y"}, {0x0179, "Z"}, {0x017A, "z"}, {0x017B, "Z"},
    {0x017C, "z"}, {0x017D, "Z"}, {0x017E, "z"}, {0x017F, "s"}, {0x01A0, "O"}, {0x01A1, "o"}, {0x01AF, "U"},
    {0x01B0, "u"}, {0x01CD, "A"}, {0x01CE, "a"}, {0x01CF, "I"}, {0x01D0, "i"}, {0x01D1, "O"}, {0x01D2, "o"},
    {0x01D3, "U"}, {0x01D4, "u"}, {0x01D5, "U"}, {0x01D6, "u"}, {0x01D7, "U"}, {0x01D8, "u"}, {0x01D9, "U"},
    {0x01DA, "u"}, {0x01DB, "U"}, {0x01DC, "u"}, {0x01DE, "A"}, {0x01DF, "a"}, {0x01E0, "A"}, {0x01E1, "a"},
    {0x01E6, "G"}, {0x01E7, "g"}, {0x01E8, "K"}, {0x01E9, "k"}, {0x01EA, "O"}, {0x01EB, "o"}, {0x01EC, "O"},
    {0x01ED, "o"}, {0x01F0, "j"}, {0x01F4, "G"}, {0x01F5, "g"}, {0x01F8, "N"}, {0x01F9, "n"}, {0x01FA, "A"},
    {0x01FB, "a"}, {0x0200, "A"}, {0x0201, "a"}, {0x0202, "A"}, {0x0203, "a"}, {0x0204, "E"}, {0x0205, "e"},
    {0x0206, "E"}, {0x0207, "e"}, {0x0208, "I"}, {0x0209, "i"}, {0x020A, "I"}, {0x020B, "i"}, {0x020C, "O"},
    {0x020D, "o"}, {0x020E, "O"}, {0x020F, "o"}, {0x0210, "R"}, {0x0211, "r"}, {0x0212, "R"}, {0x0213, "r"},
    {0x0214, "U"}, {0x0215, "u"}, {0x0216, "U"}, {0x0217, "u"}, {0x0218, "S"}, {0x0219, "s"}, {0x021A, "T"},
    {0x021B, "t"}, {0x021E, "H"}, {0x021F, "h"}, {0x0226, "A"}, {0x0227, "a"}, {0x0228, "E"}, {0x0229, "e"},
    {0x022A, "O"}, {0x022B, "o"}, {0x022C, "O"}, {0x022D, "o"}, {0x022E, "O"}, {0x022F, "o"}, {0x0230, "O"},
    {0x0231, "o"}, {0x0232, "Y"}, {0x0233, "y"}, {0x0300, ""}, {0x0301, ""}, {0x0302, ""}, {0x0303, ""},
    {0x0304, ""}, {0x0305, ""}, {0x0306, ""}, {0x0307, ""}, {0x0308, ""}, {0x0309, ""}, {0x030A, ""},
    {0x030B, ""}, {0x030C, ""}, {0x030D, ""}, {0x030E, ""}, {0x030F, ""}, {0x0310, ""}, {0x0311, ""},
    {0x0312, ""}, {0x0313, ""}, {0x0314, ""}, {0x0315, ""}, {0x0316, ""}, {0x0317, ""}, {0x0318, ""},
    {0x0319, ""}, {0x031A, ""}, {0x031B, ""}, {0x031C, ""}, {0x031D, ""}, {0x031E, ""}, {0x031F, ""},
    {0x0320, ""}, {0x0321, ""}, {0x0322, ""}, {0x0323, ""}, {0x0324, ""}, {0x0325, ""}, {0x0326, ""},
    {0x0327, ""}, {0x0328, ""}, {0x0329, ""}, {0x032A, ""}, {0x032B, ""}, {0x032C, ""}, {0x032D, ""},
    {0x032E, ""}, {0x032F, ""}, {0x0330, ""}, {0x0331, ""}, {0x0332, ""}, {0x0333, ""}, {0x0334, ""},
    {0x0335, ""}, {0x0336, ""}, {0x0337, ""}, {0x0338, ""}, {0x0339, ""}, {0x033A, ""}, {0x033B, ""},
    {0x033C, ""}, {0x033D, ""}, {0x033E, ""}, {0x033F, ""}, {0x0340, ""}, {0x0341, ""}, {0x0342, ""},
    {0x0343, ""}, {0x0344, ""}, {0x0345, ""}, {0x0346, ""}, {0x0347, ""}, {0x0348, ""}, {0x0349, ""},
    {0x034A, ""}, {0x034B, ""}, {0x034C, ""}, {0x034D, ""}, {0x034E, ""}, {0x034F, ""}, {0x0350, ""},
    {0x0351, ""}, {0x0352, ""}, {0x0353, ""}, {0x0354, ""}, {0x0355, ""}, {0x0356, ""}, {0x0357, ""},
    {0x0358, ""}, {0x0359, ""}, {0x035A, ""}, {0x035B, ""}, {0x035C, ""}, {0x035D, ""}, {0x035E, ""},
    {0x035F, ""}, {0x0360, ""}, {0x0361, ""}, {0x0362, ""}, {0x0363, ""}, {0x0364, ""}, {0x0365, ""},
    {0x0366, ""}, {0x0367, ""}, {0x0368, ""}, {0x0369, ""}, {0x036A, ""}, {0x036B, ""}, {0x036C, ""},
    {0x036D, ""}, {0x036E, ""}, {0x036F, ""}, {0x037E, ";"}, {0x0384, "'"}, {0x0386, "A"}, {0x0388, "E"},
    {0x0389, "E"}, {0x038A, "I"}, {0x038C, "O"}, {0x038E, "Y"}, {0x038F, "O"}, {0x0390, "i"}, {0x0391, "A"},
    {0x0392, "B"}, {0x0393, "G"}, {0x0394, "D"}, {0x0395, "E"}, {0x0396, "Z"}, {0x0397, "E"}, {0x0398, "Th"},
    {0x0399, "I"}, {0x039A, "K"}, {0x039B, "L"}, {0x039C, "M"}, {0x039D, "N"}, {0x039E, "X"}, {0x039F, "O"},
    {0x03A0, "P"}, {0x03A1, "R"}, {0x03A3, "S"}, {0x03A4, "T"}, {0x03A5, "Y"}, {0x03A6, "Ph"}, {0x03A7, "Ch"},
    {0x03A8, "Ps"}, {0x03A9, "O"}, {0x03AA, "I"}, {0x03AB, "Y"}, {0x03AC, "a"}, {0x03AD, "e"}, {0x03AE, "e"},
    {0x03AF, "i"}, {0x03B0, "y"}, {0x03B1, "a"}, {0x03B2, "b"}, {0x03B3, "g"}, {0x03B4, "d"}, {0x03B5, "e"},
    {0x03B6, "z"}, {0x03B7, "e"}, {0x03B8, "th"}, {0x03B9, "i"}, {0x03BA, "k"}, {0x03BB, "l"}, {0x03BC, "m"},
    {0x03BD, "n"}, {0x03BE, "x"}, {0x03BF, "o"}, {0x03C0, "p"}, {0x03C1, "r"}, {0x03C2, "s"}, {0x03C3, "s"},
    {0x03C4, "t"}, {0x03C5, "y"}, {0x03C6, "ph"}, {0x03C7, "ch"}, {0x03C8, "ps"}, {0x03C9, "o"}, {0x03CA, "i"},
    {0x03CB, "y"}, {0x03CC, "o"}, {0x03CD, "y"}, {0x03CE, "o"}, {0x03D8, "Q"}, {0x03D9, "q"}, {0x03DC, "W"},
    {0x03DD, "w"}, {0x03F2, "s"}, {0x03F4, "Th"}, {0x03F9, "S"}, {0x1E00, "A"}, {0x1E01, "a"}, {0x1E02, "B"},
    {0x1E03, "b"}, {0x1E04, "B"}, {0x1E05, "b"}, {0x1E06, "B"}, {0x1E07, "b"}, {0x1E08, "C"}, {0x1E09, "c"},
    {0x1E0A, "D"}, {0x1E0B, "d"}, {0x1E0C, "D"}, {0x1E0D, "d"}, {0x1E0E, "D"}, {0x1E0F, "d"}, {0x1E10, "D"},
    {0x1E11, "d"}, {0x1E12, "D"}, {0x1E13, "d"}, {0x1E14, "E"}, {0x1E15, "e"}, {0x1E16, "E"}, {0x1E17, "e"},
    {0x1E18, "E"}, {0x1E19, "e"}, {0x1E1A, "E"}, {0x1E1B, "e"}, {0x1E1C, "E"}, {0x1E1D, "e"}, {0x1E1E, "F"},
    {0x1E1F, "f"}, {0x1E20, "G"}, {0x1E21, "g"}, {0x1E22, "H"}, {0x1E23, "h"}, {0x1E24, "H"}, {0x1E25, "h"},
    {0x1E26, "H"}, {0x1E27, "h"}, {0x1E28, "H"}, {0x1E29, "h"}, {0x1E2A, "H"}, {0x1E2B, "h"}, {0x1E2C, "I"},
    {0x1E2D, "i"}, {0x1E2E, "I"}, {0x1E2F, "i"}, {0x1E30, "K"}, {0x1E31, "k"}, {0x1E32, "K"}, {0x1E33, "k"},
    {0x1E34, "K"}, {0x1E35, "k"}, {0x1E36, "L"}, {0x1E37, "l"}, {0x1E38, "L"}, {0x1E39, "l"}, {0x1E3A, "L"},
    {0x1E3B, "l"}, {0x1E3C, "L"}, {0x1E3D, "l"}, {0x1E3E, "M"}, {0x1E3F, "m"}, {0x1E40, "M"}, {0x1E41, "m"},
    {0x1E42, "M"}, {0x1E43, "m"}, {0x1E44, "N"}, {0x1E45, "n"}, {0x1E46, "N"}, {0x1E47, "n"}, {0x1E48, "N"},
    {0x1E49, "n"}, {0x1E4A, "N"}, {0x1E4B, "n"}, {0x1E4C, "O"}, {0x1E4D, "o"}, {0x1E4E, "O"}, {0x1E4F, "o"},
    {0x1E50, "O"}, {0x1E51, "o"}, {0x1E52, "O"}, {0x1E53, "o"}, {0x1E54, "P"}, {0x1E55, "p"}, {0x1E56, "P"},
    {0x1E57, "p"}, {0x1E58, "R"}, {0x1E59, "r"}, {0x1E5A, "R"}, {0x1E5B, "r"}, {0x1E5C, "R"}, {0x1E5D, "r"},
    {0x1E5E, "R"}, {0x1E5F, "r"}, {0x1E60, "S"}, {0x1E61, "s"}, {0x1E62, "S"}, {0x1E63, "s"}, {0x1E64, "S"},
    {0x1E65, "s"}, {0x1E66, "S"}, {0x1E67, "s"}, {0x1E68, "S"}, {0x1E69, "s"}, {0x1E6A, "T"}, {0x1E6B, "t"},
    {0x1E6C, "T"}, {0x1E6D, "t"}, {0x1E6E, "T"}, {0x1E6F, "t"}, {0x1E70, "T"}, {0x1E71, "t"}, {0x1E72, "U"},
    {0x1E73, "u"}, {0x1E74, "U"}, {0x1E75, "u"}, {0x1E76, "U"}, {0x1E77, "u"}, {0x1E78, "U"}, {0x1E79, "u"},
    {0x1E7A, "U"}, {0x1E7B, "u"}, {0x1E7C, "V"}, {0x1E7D, "v"}, {0x1E7E, "V"}, {0x1E7F, "v"}, {0x1E80, "W"},
    {0x1E81, "w"}, {0x1E82, "W"}, {0x1E83, "w"}, {0x1E84, "W"}, {0x1E85, "w"}, {0x1E86, "W"}, {0x1E87, "w"},
    {0x1E88, "W"}, {0x1E89, "w"}, {0x1E8A, "X"}, {0x1E8B, "x"}, {0x1E8C, "X"}, {0x1E8D, "x"}, {0x1E8E, "Y"},
    {0x1E8F, "y"}, {0x1E90, "Z"}, {0x1E91, "z"}, {0x1E92, "Z"}, {0x1E93, "z"}, {0x1E94, "Z"}, {0x1E95, "z"},
    {0x1E96, "h"}, {0x1E97, "t"}, {0x1E98, "w"}, {0x1E99, "y"}, {0x1EA0, "A"}, {0x1EA1, "a"}, {0x1EA2, "A"},
    {0x1EA3, "a"}, {0x1EA4, "A"}, {0x1EA5, "a"}, {0x1EA6, "A"}, {0x1EA7, "a"}, {0x1EA8, "A"}, {0x1EA9, "a"},
    {0x1EAA, "A"}, {0x1EAB, "a"}, {0x1EAC, "A"}, {0x1EAD, "a"}, {0x1EAE, "A"}, {0x1EAF, "a"}, {0x1EB0, "A"},
    {0x1EB1, "a"}, {0x1EB2, "A"}, {0x1EB3, "a"}, {0x1EB4, "A"}, {0x1EB5, "a"}, {0x1EB6, "A"}, {0x1EB7, "a"},
    {0x1EB8, "E"}, {0x1EB9, "e"}, {0x1EBA, "E"}, {0x1EBB, "e"}, {0x1EBC, "E"}, {0x1EBD, "e"}, {0x1EBE, "E"},
    {0x1EBF, "e"}, {0x1EC0, "E"}, {0x1EC1, "e"}, {0x1EC2, "E"}, {0x1EC3, "e"}, {0x1EC4, "E"}, {0x1EC5, "e"},
    {0x1EC6, "E"}, {0x1EC7, "e"}, {0x1EC8, "I"}, {0x1EC9, "i"}, {0x1ECA, "I"}, {0x1ECB, "i"}, {0x1ECC, "O"},
    {0x1ECD, "o"}, {0x1ECE, "O"}, {0x1ECF, "o"}, {0x1ED0, "O"}, {0x1ED1, "o"}, {0x1ED2, "O"}, {0x1ED3, "o"},
    {0x1ED4, "O"}, {0x1ED5, "o"}, {0x1ED6, "O"}, {0x1ED7, "o"}, {0x1ED8, "O"}, {0x1ED9, "o"}, {0x1EDA, "O"},
    {0x1EDB, "o"}, {0x1EDC, "O"}, {0x1EDD, "o"}, {0x1EDE, "O"}, {0x1EDF, "o"}, {0x1EE0, "O"}, {0x1EE1, "o"},
    {0x1EE2, "O"}, {0x1EE3, "o"}, {0x1EE4, "U"}, {0x1EE5, "u"}, {0x1EE6, "U"}, {0x1EE7, "u"}, {0x1EE8, "U"},
    {0x1EE9, "u"}, {0x1EEA, "U"}, {0x1EEB, "u"}, {0x1EEC, "U"}, {0x1EED, "u"}, {0x1EEE, "U"}, {0x1EEF, "u"},
    {0x1EF0, "U"}, {0x1EF1, "u"}, {0x1EF2, "Y"}, {0x1EF3, "y"}, {0x1EF4, "Y"}, {0x1EF5, "y"}, {0x1EF6, "Y"},
    {0x1EF7, "y"}, {0x1EF8, "Y"}, {0x1EF9, "y"}, {0x1F00, "a"}, {0x1F01, "a"}, {0x1F02, "a"}, {0x1F03, "a"},
    {0x1F04, "a"}, {0x1F05, "a"}, {0x1F06, "a"}, {0x1F07, "a"}, {0x1F08, "A"}, {0x1F09, "A"}, {0x1F0A, "A"},
    {0x1F0B, "A"}, {0x1F0C, "A"}, {0x1F0D, "A"}, {0x1F0E, "A"}, {0x1F0F, "A"}, {0x1F10, "e"}, {0x1F11, "e"},
    {0x1F12, "e"}, {0x1F13, "e"}, {0x1F14, "e"}, {0x1F15, "e"}, {0x1F18, "E"}, {0x1F19, "E"}, {0x1F1A, "E"},
    {0x1F1B, "E"}, {0x1F1C, "E"}, {0x1F1D, "E"}, {0x1F20, "e"}, {0x1F21, "e"}, {0x1F22, "e"}, {0x1F23, "e"},
    {0x1F24, "e"}, {0x1F25, "e"}, {0x1F26, "e"}, {0x1F27, "e"}, {0x1F28, "E"}, {0x1F29, "E"}, {0x1F2A, "E"},
    {0x1F2B, "E"}, {0x1F2C, "E"}, {0x1F2D, "E"}, {0x1F2E, "E"}, {0x1F2F, "E"}, {0x1F30, "i"}, {0x1F31, "i"},
    {0x1F32, "i"}, {0x1F33, "i"}, {0x1F34, "i"}, {0x1F35, "i"}, {0x1F36, "i"}, {0x1F37, "i"}, {0x1F38, "I"},
    {0x1F39, "I"}, {0x1F3A, "I"}, {0x1F3B, "I"}, {0x1F3C, "I"}, {0x1F3D, "I"}, {0x1F3E, "I"}, {0x1F3F, "I"},
    {0x1F40, "o"}, {0x1F41, "o"}, {0x1F42, "o"}, {0x1F43, "o"}, {0x1F44, "o"}, {0x1F45, "o"}, {0x1F48, "O"},
    {0x1F49, "O"}, {0x1F4A, "O"}, {0x1F4B, "O"}, {0x1F4C, "O"}, {0x1F4D, "O"}, {0x1F50, "y"}, {0x1F51, "y"},
    {0x1F52, "y"}, {0x1F53, "y"}, {0x1F54, "y"}, {0x1F55, "y"}, {0x1F56, "y"}, {0x1F57, "y"}, {0x1F59, "Y"},
    {0x1F5B, "Y"}, {0x1F5D, "Y"}, {0x1F5F, "Y"}, {0x1F60, "o"}, {0x1F61, "o"}, {0x1F62, "o"}, {0x1F63, "o"},
    {0x1F64, "o"}, {0x1F65, "o"}, {0x1F66, "o"}, {0x1F67, "o"}, {0x1F68, "O"}, {0x1F69, "O"}, {0x1F6A, "O"},
    {0x1F6B, "O"}, {0x1F6C, "O"}, {0x1F6D, "O"}, {0x1F6E, "O"}, {0x1F6F, "O"}, {0x1F70, "a"}, {0x1F71, "a"},
    {0x1F72, "e"}, {0x1F73, "e"}, {0x1F74, "e"}, {0x1F75, "e"}, {0x1F76, "i"}, {0x1F77, "i"}, {0x1F78, "o"},
    {0x1F79, "o"}, {0x1F7A, "y"}, {0x1F7B, "y"}, {0x1F7C, "o"}, {0x1F7D, "o"}, {0x1F80, "a"}, {0x1F81, "a"},
    {0x1F82, "a"}, {0x1F83, "a"}, {0x1F84, "a"}, {0x1F85, "a"}, {0x1F86, "a"}, {0x1F87, "a"}, {0x1F88, "A"},
    {0x1F89, "A"}, {0x1F8A, "A"}, {0x1F8B, "A"}, {0x1F8C, "A"}, {0x1F8D, "A"}, {0x1F8E, "A"}, {0x1F8F, "A"},
    {0x1F90, "e"}, {0x1F91, "e"}, {0x1F92, "e"}, {0x1F93, "e"}, {0x1F94, "e"}, {0x1F95, "e"}, {0x1F96, "e"},
    {0x1F97, "e"}, {0x1F98, "E"}, {0x1F99, "E"}, {0x1F9A, "E"}, {0x1F9B, "E"}, {0x1F9C, "E"}, {0x1F9D, "E"},
    {0x1F9E, "E"}, {0x1F9F, "E"}, {0x1FA0, "o"}, {0x1FA1, "o"}, {0x1FA2, "o"}, {0x1FA3, "o"}, {0x1FA4, "o"},
    {0x1FA5, "o"}, {0x1FA6, "o"}, {0x1FA7, "o"}, {0x1FA8, "O"}, {0x1FA9, "O"}, {0x1FAA, "O"}, {0x1FAB, "O"},
    {0x1FAC, "O"}, {0x1FAD, "O"}, {0x1FAE, "O"}, {0x1FAF, "O"}, {0x1FB0, "a"}, {0x1FB1, "a"}, {0x1FB2, "a"},
    {0x1FB3, "a"}, {0x1FB4, "a"}, {0x1FB6, "a"}, {0x1FB7, "a"}, {0x1FB8, "A"}, {0x1FB9, "A"}, {0x1FBA, "A"},
    {0x1FBB, "A"}, {0x1FBC, "A"}, {0x1FBD, "'"}, {0x1FBE, "i"}, {0x1FBF, "'"}, {0x1FC2, "e"}, {0x1FC3, "e"},
    {0x1FC4, "e"}, {0x1FC6, "e"}, {0x1FC7, "e"}, {0x1FC8, "E"}, {0x1FC9, "E"}, {0x1FCA, "E"}, {0x1FCB, "E"},
    {0x1FCC, "E"}, {0x1FD0, "i"}, {0x1FD1, "i"}, {0x1FD2, "i"}, {0x1FD3, "i"}, {0x1FD6, "i"}, {0x1FD7, "i"},
    {0x1FD8, "I"}, {0x1FD9, "I"}, {0x1FDA, "I"}, {0x1FDB, "I"}, {0x1FE0, "y"}, {0x1FE1, "y"}, {0x1FE2, "y"},
    {0x1FE3, "y"}, {0x1FE4, "r"}, {0x1FE5, "r"}, {0x1FE6, "y"}, {0x1FE7, "y"}, {0x1FE8, "Y"}, {0x1FE9, "Y"},
    {0x1FEA, "Y"}, {0x1FEB, "Y"}, {0x1FEC, "R"}, {0x1FEF, "`"}, {0x1FF2, "o"}, {0x1FF3, "o"}, {0x1FF4, "o"},
    {0x1FF6, "o"}, {0x1FF7, "o"}, {0x1FF8, "O"}, {0x1FF9, "O"}, {0x1FFA, "O"}, {0x1FFB, "O"}, {0x1FFC, "O"},
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"}, {0x2014, "-"}, {0x2018, "'"}, {0x2019, "'"},
    {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""}, {0x2026, "..."},
};

// Returns nullptr for a character the table lacks, which is not the same as the empty string of a
// mark to be dropped: conlluToCp437 writes '?' for the first and nothing for the second.
const char* transliterate(char32_t cp) {
  const auto* end = std::end(transliterations);
  // Finds the first row whose cp is not below the one sought. A row out of order could make the
  // search miss entries without any error.
  const auto* at = std::lower_bound(std::begin(transliterations), end, cp,
                                    [](const Transliteration& t, char32_t c) { return t.cp < c; });
  // The search may stop at the end or on the next higher code point, so both are ruled out before
  // the text is used; the end must be tested first, as it can't be dereferenced.
  return at != end && at->cp == cp ? at->text : nullptr;
}

// Covers the blocks Greek and Coptic (U+0370 to U+03FF) and Greek Extended (U+1F00 to U+1FFF).
// conlluToCp437 uses it to keep Greek letters out of the direct conversion, so that a whole Greek
// word is transcribed in one way.
bool isGreek(char32_t cp) { return (cp >= 0x370 && cp < 0x400) || (cp >= 0x1F00 && cp < 0x2000); }

// Decodes one UTF-8 character at `at`; a malformed byte gives U+FFFD.
char32_t decode(std::string_view s, std::size_t& at) {
  // The caller must ensure that `at` is inside the string. Every path below moves it forward by at
  // least one byte, which is what lets the caller's loop end.
  const auto b = static_cast<unsigned char>(s[at]);
  std::size_t len = 1;
  char32_t cp = b;
  // The lead byte gives the length and the top bits. 0xC0, 0xC1, bytes from 0xF5 on and stray
  // continuation bytes fit none of the ranges and end in the last branch. Example: C3 A9 starts
  // with cp = 0x03, and the loop makes (0x03 << 6) | 0x29 = 0xE9, é.
  if (b >= 0xC2 && b < 0xE0) { len = 2; cp = b & 0x1Fu; }
  else if (b >= 0xE0 && b < 0xF0) { len = 3; cp = b & 0x0Fu; }
  else if (b >= 0xF0 && b < 0xF5) { len = 4; cp = b & 0x07u; }
  else if (b >= 0x80) { ++at; return 0xFFFD; }
  // A sequence cut short by the end of the text skips only its lead byte; the bytes after it are
  // decoded again in their own turn.
  if (at + len > s.size()) { ++at; return 0xFFFD; }
  for (std::size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[at + k]);
    // Only the lead byte is skipped here too, so a valid character standing right after a broken
    // sequence is not swallowed with it.
    if ((c & 0xC0u) != 0x80u) { ++at; return 0xFFFD; }
    cp = (cp << 6) | (c & 0x3Fu);
  }
  at += len;
  return cp;
}

// A string equal to the tail also matches: the test for "sum" holds for the simple verb as well as
// for its compounds. The length test must come first, or the subtraction would wrap around.
bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Shorthand for a lookup in FEATS; values from MISC are read with conlluFeature directly, as in
// verbForm.
std::string_view feat(const ConlluWord& w, std::string_view name) { return conlluFeature(w.feats, name); }

// The verb form, with the gerund and the gerundive that some treebanks write
// as participles and name in MISC (TraditionalMood) or in the mood of a
// nine-position tag.
std::string_view verbForm(const ConlluWord& w) {
  const std::string_view form = feat(w, "VerbForm");
  // Only participles are looked at more closely. Finite forms, infinitives and the rest pass
  // through as the source has them.
  if (form != "Part") return form;
  const std::string_view traditional = conlluFeature(w.misc, "TraditionalMood");
  if (traditional == "Gerundium") return "Ger";
  if (traditional == "Gerundivum") return "Gdv";
  // The tag is consulted only when TraditionalMood is absent, so an explicit value in MISC wins.
  // Index 4 is the fifth position: "v--pda-g-" has 'd' there and gives "Ger".
  if (traditional.empty() && w.xpos.size() == 9 && w.xpos[0] == 'v') {
    if (w.xpos[4] == 'd') return "Ger";
    if (w.xpos[4] == 'g') return "Gdv";
  }
  // A participle with neither hint, or with another TraditionalMood, remains "Part".
  return form;
}

// Compares whole items of a comma-separated list, so a value that is merely part of a longer item
// does not match.
bool hasValue(std::string_view list, std::string_view value) {
  std::size_t at = 0;
  // The bound is inclusive so that an empty last item is still compared. For "Masc,Neut" the items
  // start at 0 and 5; after the second, `at` becomes 10, past the size of 9, and the loop ends.
  while (at <= list.size()) {
    std::size_t comma = list.find(',', at);
    // The last item has no comma after it, so the end of the list stands in for one.
    if (comma == std::string_view::npos) comma = list.size();
    if (list.substr(at, comma - at) == value) return true;
    at = comma + 1;
  }
  return false;
}

// The lemma without its homograph number.
std::string_view bareLemma(std::string_view lemma) {
  // Two spellings are handled: "lego#2" loses everything from the '#', "sum1" its trailing digits.
  // A '#' in first place is kept, and the digit loop leaves at least one character, so a lemma
  // that is not empty never becomes empty: "12" gives "1".
  const std::size_t hash = lemma.find('#');
  if (hash != std::string_view::npos && hash > 0) lemma = lemma.substr(0, hash);
  while (lemma.size() > 1 && lemma.back() >= '0' && lemma.back() <= '9') lemma.remove_suffix(1);
  // The result is a view into the caller's text and is valid only as long as that text.
  return lemma;
}

// An explicit positive gives '1', while a missing or unknown degree gives '0'. The absolute
// superlative shares '3' with the ordinary one.
char degreeCode(const ConlluWord& w) {
  const std::string_view d = feat(w, "Degree");
  if (d == "Pos") return '1';
  if (d == "Cmp") return '2';
  if (d == "Sup" || d == "Abs") return '3';
  return '0';
}

// Ordinals use the digits above the plain degrees: '4' for no degree or the positive, '5' for the
// comparative, '6' for the superlative.
char adjectiveSubtype(const ConlluWord& w, bool ordinal) {
  const char d = degreeCode(w);
  if (!ordinal) return d;
  if (d == '0') return '4';
  // Shifts the degree digit by three, for instance '2' + 3 = '5'. The '0' case is taken out above
  // because it would land on '3', the superlative of a plain adjective.
  return static_cast<char>(d + 3);
}

// Subtype of a determiner (3) or a pronoun (4) from PronType, Poss, NumType.
char pronounSubtype(const ConlluWord& w, char pos) {
  // Which digit is right can depend on `pos`: '7' is a personal pronoun under '4' but a cardinal
  // under '3'.
  const std::string_view type = feat(w, "PronType");
  // Possession is tested before the type, since a possessive may also carry PronType=Prs and would
  // then be coded as a personal pronoun.
  if (feat(w, "Poss") == "Yes") return '1';
  if (type == "Prs") return pos == '4' ? '7' : '0';
  if (type == "Dem" || type == "Emp") return '2';
  if (type == "Rel") return '3';
  if (type == "Int") return '4';
  if (type == "Exc") return '5';
  if (type == "Ind" || type == "Tot" || type == "Neg" || type == "Con" || type == "Rcp") return '6';
  // The numeral test comes last, so a word that has one of the types above keeps that type even
  // when it is also marked as a cardinal.
  if (feat(w, "NumType") == "Card") return pos == '3' ? '7' : '0';
  return '0';
}

// The digits differ from those of pronounSubtype: a relative adverb is '6', not '3'. Type and
// negation are tested before the degree, so the degree counts only for adverbs that have neither;
// its '0' to '3' do not collide with the '4' to '7' used here.
char adverbSubtype(const ConlluWord& w) {
  const std::string_view type = feat(w, "PronType");
  if (type == "Rel") return '6';
  if (type == "Int") return '4';
  if (type == "Exc") return '5';
  if (feat(w, "Polarity") == "Neg") return '7';
  return degreeCode(w);
}

char declensionOfClass(std::string_view infl) {
  if (infl == "IndEurA") return '1';
  if (infl == "IndEurO") return '2';
  if (infl == "IndEurX" || infl == "IndEurI") return '3';
  if (infl == "IndEurU") return '4';
  if (infl == "IndEurE") return '5';
  return '0';
}

// Conjugation of the irregular verbs (LASLA class B6, InflClass LatAnom).
char irregularConjugation(std::string_view lemma) {
  // Works on endings, so compounds follow their simple verb: "possum" gives '7' like "sum". It
  // must be called only for verbs already known to be irregular, because the later test for "eo"
  // would also catch a regular verb like "moneo". The lemma must come without its homograph
  // number, or no ending would match.
  if (endsWith(lemma, "sum")) return '7';
  if (lemma == "fio" || endsWith(lemma, "efio") || endsWith(lemma, "nfio") || endsWith(lemma, "rfio") ||
      lemma == "confio" || lemma == "infio" || lemma == "defio" || lemma == "patefio" || lemma == "satisfio")
    return '4';
  // Both spellings, with u and with v, are accepted, because the lemma arrives here as the source
  // writes it and not as conlluKey would normalize it.
  if (endsWith(lemma, "uolo") || endsWith(lemma, "volo") || lemma == "nolo" || lemma == "malo") return '8';
  if (endsWith(lemma, "fero") || endsWith(lemma, "ferro") || lemma == "refert") return '9';
  if (endsWith(lemma, "eo") || lemma == "ambio") return '6';
  // These verbs match none of the endings above and are listed whole; they share the code 'C'.
  if (lemma == "inquio" || lemma == "inquam" || lemma == "aio" || lemma == "quaeso" || lemma == "coepi" ||
      lemma == "memini" || lemma == "odi")
    return 'C';
  return '0';
}

char conjugation(const ConlluWord& w, std::string_view lemma) {
  // A class letter with its digit is decisive and InflClass is then not read. A bare "B" has no
  // digit and goes on to the features below.
  if (isLaslaClass(w.xpos) && w.xpos.size() == 2 && (w.xpos[0] == 'B' || w.xpos[0] == 'Y')) {
    const char d = w.xpos[1];
    if (d >= '1' && d <= '5') return d;
    // Class 6 only says that the verb is irregular, so the lemma has to decide which group it
    // belongs to.
    if (d == '6') return irregularConjugation(lemma);
    return '0';
  }
  // Words tagged as auxiliaries are also told apart by lemma; their digit is not used as a
  // conjugation.
  if (w.xpos.size() == 2 && w.xpos[0] == 'Z') return irregularConjugation(lemma);
  const std::string_view infl = feat(w, "InflClass");
  if (infl == "LatA") return '1';
  if (infl == "LatE") return '2';
  if (infl == "LatX") return '3';
  if (infl == "LatI") return '4';
  if (infl == "LatI2") return '5';
  // "sum" and the compounds of "possum" are recognized even without an inflection class.
  if (infl == "LatAnom" || lemma == "sum" || endsWith(lemma, "possum")) return irregularConjugation(lemma);
  return '0';
}

// A word may list several genders but the code holds one, so the first match in the order
// masculine, feminine, neuter wins: "Fem,Masc" gives '1'.
char genderCode(const ConlluWord& w) {
  const std::string_view g = feat(w, "Gender");
  if (hasValue(g, "Masc")) return '1';
  if (hasValue(g, "Fem")) return '2';
  if (hasValue(g, "Neut")) return '3';
  return '0';
}

// Short and long spellings of the values are accepted. A number other than these two gives '0',
// which also makes personCode return '0'.
char numberCode(const ConlluWord& w) {
  const std::string_view n = feat(w, "Number");
  if (n == "Sing" || n == "Singular") return '1';
  if (n == "Plur" || n == "Plural") return '2';
  return '0';
}

char caseCode(const ConlluWord& w) {
  const std::string_view c = feat(w, "Case");
  // The order of the names is the code itself: the index is added to '1', so Gen at index 3 gives
  // '4'. Reordering the list would change the codes.
  static constexpr std::string_view names[] = {"Nom", "Voc", "Acc", "Gen", "Dat", "Abl", "Loc"};
  for (std::size_t i = 0; i < std::size(names); ++i)
    if (c == names[i]) return static_cast<char>('1' + i);
  return '0';
}

char personCode(const ConlluWord& w) {
  const std::string_view p = feat(w, "Person");
  // Person and number share one digit: '1' to '3' for the singular, '4' to '6' for the plural. A
  // third person plural is '3' + 3 = '6'; without a known number no digit can be chosen.
  const char n = numberCode(w);
  if (p.size() != 1 || p[0] < '1' || p[0] > '3' || n == '0') return '0';
  return static_cast<char>(p[0] + (n == '2' ? 3 : 0));
}

// Meaningful only for verbs: a noun like "amor" has the same ending, and conlluCodes calls this
// just for part of speech '1'.
bool isDeponent(const ConlluWord& w, std::string_view lemma) {
  if (w.xpos.size() == 9 && w.xpos[5] == 'd') return true;  // nine-position tags: voice "d"
  // The lemma is the first person singular, so a passive ending there marks a deponent, as in
  // "hortor". The length test keeps out a lemma that is nothing but the ending.
  return endsWith(lemma, "or") && lemma.size() > 2;
}

char moodCode(const ConlluWord& w) {
  // The non-finite forms take a mood digit of their own and are tested first. Mood is read only
  // for what is left, such as finite forms or words without a VerbForm.
  const std::string_view form = verbForm(w);
  if (form == "Part") return '5';
  if (form == "Gdv") return '6';
  if (form == "Ger") return '7';
  if (form == "Sup") return '8';
  if (form == "Inf") return '9';
  const std::string_view mood = feat(w, "Mood");
  if (mood == "Ind") return '1';
  if (mood == "Imp") return '2';
  if (mood == "Sub") return '3';
  return '0';
}

char tenseCode(const ConlluWord& w) {
  const std::string_view form = verbForm(w);
  // Gerundive, gerund and supine get no tense, even when the source gives them a Tense or Aspect.
  if (form == "Gdv" || form == "Ger" || form == "Sup") return '0';
  const std::string_view tense = feat(w, "Tense"), aspect = feat(w, "Aspect");
  if (tense == "Pres") return '1';
  // Past alone is ambiguous and needs the aspect: perfect '5', imperfect '2', otherwise '0'.
  if (tense == "Past") return aspect == "Perf" ? '5' : aspect == "Imp" ? '2' : '0';
  if (tense == "Fut") return aspect == "Perf" ? '8' : '4';
  if (tense == "Pqp") return '6';
  // A tense that is present but not listed stops here, so that the aspect is not mistaken for a
  // tense of its own.
  if (!tense.empty()) return '0';
  // Without any Tense the aspect stands in for it. Here the imperfective means the present, '1',
  // whereas together with Past it meant the imperfect, '2'.
  if (aspect == "Imp") return '1';
  if (aspect == "Perf") return '5';
  if (aspect == "Prosp") return '4';
  return '0';
}

// Part of speech and subtype.
void partOfSpeech(const ConlluWord& w, char& pos, char& sub) {
  const std::string_view upos = w.upos;
  pos = '0';
  sub = '0';
  // A class letter that is recognized ends the function at once; one that is not leaves the switch
  // and is treated by the universal tag below.
  if (isLaslaClass(w.xpos)) {
    const char c = w.xpos[0];
    const char d = w.xpos.size() > 1 ? w.xpos[1] : '\0';
    // Several classes do not tell determiner from pronoun, so the universal tag decides; anything
    // but PRON counts as a determiner.
    const char detOrPron = upos == "PRON" ? '4' : '3';
    switch (c) {
      case 'A': pos = '2'; return;
      case 'B': case 'Y': case 'Z': pos = '1'; return;
      case 'C': pos = '5'; sub = adjectiveSubtype(w, false); return;
      // The digit separates cardinals (1), ordinals (2), other adjectives (3, 4) and adverbs (5,
      // 6). With another digit or none, the `break` leaves the switch and the universal tag
      // decides.
      case 'D':
        if (d == '1') { pos = '3'; sub = '7'; }
        else if (d == '2') { pos = '5'; sub = adjectiveSubtype(w, true); }
        else if (d == '3' || d == '4') { pos = '5'; sub = adjectiveSubtype(w, false); }
        else if (d == '5' || d == '6') { pos = '6'; sub = degreeCode(w); }
        else break;
        return;
      case 'E': case 'G': pos = '4'; sub = '7'; return;
      case 'F': case 'H': pos = detOrPron; sub = '1'; return;
      case 'I': pos = detOrPron; sub = '2'; return;
      case 'J': pos = detOrPron; sub = '3'; return;
      case 'K': pos = detOrPron; sub = '4'; return;
      case 'L': pos = detOrPron; sub = '6'; return;
      case 'M': pos = '6'; sub = degreeCode(w); return;
      case 'N': pos = '6'; sub = '6'; return;
      case 'O': pos = '6'; sub = '4'; return;
      case 'P': pos = '6'; sub = '7'; return;
      case 'R': pos = '7'; return;
      // S is coordinating and T subordinating by default; the universal tag overrides this only
      // when it names the opposite kind outright.
      case 'S': pos = '8'; sub = upos == "SCONJ" ? '2' : '1'; return;
      case 'T': pos = '8'; sub = upos == "CCONJ" ? '1' : '2'; return;
      case 'U': pos = '9'; return;
      default: break;
    }
  }
  if (upos == "NOUN" || upos == "PROPN") pos = '2';
  else if (upos == "VERB" || upos == "AUX") pos = '1';
  else if (upos == "ADJ") {
    pos = '5';
    sub = adjectiveSubtype(w, feat(w, "NumType") == "Ord");
  } else if (upos == "DET" || upos == "PRON") {
    pos = upos == "DET" ? '3' : '4';
    sub = pronounSubtype(w, pos);
  } else if (upos == "NUM") {
    // Ordinals are coded as adjectives, like class D2 above. Other numerals get '3' and '7', the
    // same pair as class D1, so both kinds of source agree.
    if (feat(w, "NumType") == "Ord") {
      pos = '5';
      sub = adjectiveSubtype(w, true);
    } else {
      pos = '3';
      sub = '7';
    }
  } else if (upos == "ADV" || upos == "PART") {
    // Particles are treated as adverbs, so one with Polarity=Neg gets '6' and '7', as class N's
    // neighbour P does.
    pos = '6';
    sub = adverbSubtype(w);
  } else if (upos == "ADP") pos = '7';
  else if (upos == "CCONJ") { pos = '8'; sub = '1'; }
  else if (upos == "SCONJ") { pos = '8'; sub = '2'; }
  else if (upos == "INTJ") pos = '9';
}

char declension(const ConlluWord& w, char pos, char gender) {
  const bool lasla = isLaslaClass(w.xpos);
  // A tag that is not of the LASLA kind leaves both characters as '\0', which makes the class
  // tests below fail and only the features count.
  const char c = lasla ? w.xpos[0] : '\0';
  const char d = lasla && w.xpos.size() > 1 ? w.xpos[1] : '\0';
  const char fromClass = declensionOfClass(feat(w, "InflClass"));
  if (pos == '2') {
    // For nouns the digit of the class comes before InflClass; for adjectives, below, the order is
    // reversed.
    if (c == 'A' && d >= '1' && d <= '6') return d;
    return fromClass;
  }
  if (pos == '5') {
    if (fromClass != '0') return fromClass;
    if (feat(w, "Degree") == "Cmp") return '3';  // every comparative is of the third declension
    // Adjectives of the type bonus, bona, bonum follow the first declension in the feminine and
    // the second otherwise. Without a gender the two can't be told apart, so the answer is '0'.
    if (c == 'C' && (d == '\0' || d == '1')) return gender == '2' ? '1' : gender == '0' ? '0' : '2';
    if (c == 'D' && (d == '2' || d == '3')) return gender == '2' ? '1' : gender == '0' ? '0' : '2';
    if ((c == 'C' && d >= '2' && d <= '5') || (c == 'D' && d == '4')) return '3';
    if (c == 'C' && d == '6') return '6';
    return '0';
  }
  if (pos == '1') {
    const std::string_view form = verbForm(w);
    // Only the verb forms that inflect like nouns or adjectives have a declension; finite forms
    // and infinitives stop here.
    if (form != "Part" && form != "Gdv" && form != "Ger" && form != "Sup") return '0';
    // The plain InflClass of a verb is its conjugation, so the declension of these forms is sought
    // in the separate nominal feature first.
    const char nominal = declensionOfClass(feat(w, "InflClass[nominal]"));
    if (nominal != '0') return nominal;
    if (form == "Ger") return '2';
    if (form == "Sup") return '4';
    // Present participles are of the third declension. The other participles and the gerundive
    // reach the last line and decline like bonus, by gender.
    if (form == "Part" && (feat(w, "Tense") == "Pres" || feat(w, "Aspect") == "Imp")) return '3';
    return gender == '2' ? '1' : gender == '0' ? '0' : '2';
  }
  return '0';
}

int nearestAuxiliary(const ConlluSentence& s, std::size_t i) {
  // The caller must pass a word whose tag has two characters, since the second is compared below.
  const ConlluWord& p = s.words[i];
  int same = -1, any = -1;
  std::size_t bestSame = 0, bestAny = 0;
  // Keeps two candidates in one pass: the nearest auxiliary whose digit equals that of the
  // participle, and the nearest with any digit. Words before and after the participle are both
  // considered.
  for (std::size_t j = 0; j < s.words.size(); ++j) {
    const ConlluWord& z = s.words[j];
    if (z.xpos.size() != 2 || z.xpos[0] != 'Z') continue;
    const std::size_t distance = j > i ? j - i : i - j;
    // At equal distance the auxiliary after the participle wins: with the participle at 3 and
    // auxiliaries at 1 and 5, the choice is 5.
    if (any < 0 || distance < bestAny || (distance == bestAny && j > i)) {
      any = static_cast<int>(j);
      bestAny = distance;
    }
    if (z.xpos[1] == p.xpos[1] && (same < 0 || distance < bestSame || (distance == bestSame && j > i))) {
      same = static_cast<int>(j);
      bestSame = distance;
    }
  }
  // A matching digit counts for more than nearness; the other candidate is used only when no digit
  // matches. -1 means that the sentence has no auxiliary of this kind.
  return same >= 0 ? same : any;
}

// Tense of a perfect participle with its auxiliary. Present or perfect of the auxiliary gives the
// perfect '5', imperfect or pluperfect gives '6', future or future perfect gives '8'; other tenses
// have no compound.
char compoundTense(char auxTense) {
  switch (auxTense) {
    case '1': case '5': return '5';
    case '2': case '6': return '6';
    case '4': case '8': return '8';
    default: return '0';
  }
}

}  // namespace

// Adds the counters of another tally to this one. A counter that is added to the type needs a line
// here, or it would be lost in the sums.
void TextChanges::add(const TextChanges& o) {
  homographNumbers += o.homographNumbers;
  capitals += o.capitals;
  jAsI += o.jAsI;
  transliterated += o.transliterated;
  replaced += o.replaced;
  cut += o.cut;
  emptyLemmas += o.emptyLemmas;
  formsTransliterated += o.formsTransliterated;
  escaped += o.escaped;
  brackets += o.brackets;
  spaces += o.spaces;
  endsAdded += o.endsAdded;
  splits += o.splits;
  droppedLinks += o.droppedLinks;
}

// `changed` is increased by one for each character that could not be kept, and is not reset, so a
// caller can add up several texts. One character may become several bytes or none.
std::string conlluToCp437(std::string_view utf8, std::uint64_t& changed) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[at]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++at;
      continue;
    }
    const char32_t cp = decode(utf8, at);
    std::uint8_t byte = 0;
    // Greek skips this conversion even where the code page has the letter, so β becomes "b" by the
    // table and counts as changed.
    if (!isGreek(cp) && prepToCp437(cp, byte)) {
      out += static_cast<char>(byte);
      continue;
    }
    ++changed;
    // The table may give an empty text, which removes the character; only one that is absent from
    // the table becomes '?'.
    if (const char* t = transliterate(cp)) out += t;
    else out += '?';
  }
  return out;
}

std::string conlluKey(std::string_view lemma, std::string_view form, TextChanges& changes) {
  // A word without a lemma, empty or "_", is filed under its form, which then goes through the
  // same steps.
  if (lemma.empty() || lemma == "_") {
    ++changes.emptyLemmas;
    lemma = form;
  }
  const std::string_view bare = bareLemma(lemma);
  if (bare.size() != lemma.size()) ++changes.homographNumbers;
  // A local counter, because the tally counts keys and not characters: a lemma with three
  // transcribed letters adds one. The flags below serve the same purpose.
  std::uint64_t transliterated = 0;
  std::string key = conlluToCp437(bare, transliterated);
  if (transliterated) ++changes.transliterated;
  bool capital = false, jota = false, replaced = false;
  std::string out;
  out.reserve(key.size());
  // Works on the converted bytes, so one byte is one character and the codes above 0x80 are those
  // of code page 437. Example: "Juppiter1" has lost its digit by now and becomes "iuppiter", with
  // one capital and one j counted.
  for (char& ch : key) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<unsigned char>(c - 'A' + 'a');
      capital = true;
    } else if (c == 0x80) { c = 0x87; capital = true; }   // Ç
    else if (c == 0x90) { c = 0x82; capital = true; }     // É
    else if (c == 0x8E) { c = 0x84; capital = true; }     // Ä
    else if (c == 0x99) { c = 0x94; capital = true; }     // Ö
    else if (c == 0x9A) { c = 0x81; capital = true; }     // Ü
    else if (c == 0x8F) { c = 0x86; capital = true; }     // Å
    else if (c == 0x92) { c = 0x91; capital = true; }     // Æ
    else if (c == 0xA5) { c = 0xA4; capital = true; }     // Ñ
    // Comes after the lowering of capitals, so that J is caught as well as j.
    if (c == 'j') {
      c = 'i';
      jota = true;
    }
    // Bytes that would end the key, the annotation, a sentence or a tag,
    // or the record of an index.
    if (c == '/' || c == '{' || c == '}' || c == '<' || c == '>' || c == '*' || c == '!' || c == '.' ||
        c == ':' || c == '?' || c == '|' || c == '^' || c == 0xA8 || c == 0xAD || c < 0x20 || c == 0x7F) {
      // Such bytes are left out with nothing in their place. This includes the '?' that
      // conlluToCp437 writes for unknown characters, so a lemma made only of those ends up empty
      // and is handled below.
      replaced = true;
      continue;
    }
    // A space is kept visible as an underscore, so a lemma of several words stays one key.
    if (c == ' ') {
      replaced = true;
      c = '_';
    }
    if (c == 0xE0 || c == 0xE1) {  // α and ß would end the key
      replaced = true;
      out += c == 0xE1 ? "ss" : "a";
      continue;
    }
    out += static_cast<char>(c);
  }
  if (capital) ++changes.capitals;
  if (jota) ++changes.jAsI;
  // A key must not be empty, so "0" stands for a word of which no character was usable.
  if (out.empty()) {  // nothing left of lemma and form
    out = "0";
    replaced = true;
  }
  if (replaced) ++changes.replaced;
  // Cut last, when the key has its final length, since "ss" may have made it longer. Each
  // character is one byte, so none is split, but long keys with the same first 25 bytes become
  // equal.
  if (out.size() > 25) {
    out.resize(25);
    ++changes.cut;
  }
  return out;
}

// Accepts one capital letter, optionally followed by one digit: "B1" and "N" pass, "NOUN" and
// nine-position tags do not. Callers rely on a true result to read the first character without
// another test.
bool isLaslaClass(std::string_view xpos) {
  if (xpos.empty() || xpos.size() > 2 || xpos[0] < 'A' || xpos[0] > 'Z') return false;
  return xpos.size() == 1 || (xpos[1] >= '0' && xpos[1] <= '9');
}

std::string conlluCodes(const ConlluWord& w) {
  // Positions from 0: part of speech, subtype or conjugation, declension, gender, number, case,
  // person, voice, mood, tense; '0' means unknown or not applicable. For a third person singular
  // present indicative active of "amo" with InflClass=LatA and no class tag the result is
  // "1100103111".
  std::string codes(10, '0');
  // The homograph number has to go first, because conjugation and deponents are recognized by the
  // ending of the lemma.
  const std::string_view lemma = bareLemma(w.lemma);
  char pos = '0', sub = '0';
  partOfSpeech(w, pos, sub);
  codes[0] = pos;
  // Words that do not inflect stop here, so stray features such as a case on a preposition do not
  // reach the codes.
  if (pos == '0' || pos == '7' || pos == '8' || pos == '9') {
    codes[1] = sub;
    return codes;
  }
  if (pos == '6') {
    codes[1] = sub;
    return codes;
  }
  // Position 1 is the conjugation for verbs and the subtype for the rest.
  codes[1] = pos == '1' ? conjugation(w, lemma) : sub;
  // Determined before the declension, which depends on it for adjectives and participles.
  const char gender = genderCode(w);
  codes[2] = declension(w, pos, gender);
  codes[3] = gender;
  codes[4] = numberCode(w);
  codes[5] = caseCode(w);
  if (pos == '1' || pos == '3' || pos == '4') codes[6] = personCode(w);
  if (pos == '2' || pos == '5') codes[6] = '0';
  if (pos == '1') {
    const std::string_view voice = feat(w, "Voice");
    // Deponents are tested first, since the source may mark their forms as passive. A gerund with
    // any voice at all counts as active, whatever the value.
    if (isDeponent(w, lemma)) codes[7] = '3';
    else if (verbForm(w) == "Ger" && !voice.empty()) codes[7] = '1';
    else if (voice == "Act") codes[7] = '1';
    else if (voice == "Pass") codes[7] = '2';
    codes[8] = moodCode(w);
    codes[9] = tenseCode(w);
    // A finite form has no case, gender or declension of its own, a gerund
    // no gender or number.
    if (verbForm(w) == "Fin") codes[2] = codes[3] = codes[5] = '0';
    // The case of a gerund and its declension, '2' by default, are kept.
    if (verbForm(w) == "Ger") codes[3] = codes[4] = '0';
  }
  return codes;
}

void conlluMapSentence(const ConlluSentence& s, std::vector<MappedWord>& out) {
  const std::size_t n = s.words.size();
  // Clears what a reused vector held and gives it one entry per word, so that the same index
  // serves both `s.words` and `out`.
  out.assign(n, MappedWord{});
  // All words get the codes they have on their own first; the loops below only revise them for
  // compound forms.
  for (std::size_t i = 0; i < n; ++i) out[i].codes = conlluCodes(s.words[i]);
  // The auxiliary of each participle, when the source marks it.
  std::vector<int> auxOf(n, -1);
  // The class tag itself marks these participles as part of a compound. They are settled before
  // the dependency relations are read, and keep their auxiliary there.
  for (std::size_t i = 0; i < n; ++i) {
    const ConlluWord& w = s.words[i];
    if (w.xpos.size() == 2 && w.xpos[0] == 'Y') auxOf[i] = nearestAuxiliary(s, i);
  }
  for (std::size_t j = 0; j < n; ++j) {
    const ConlluWord& a = s.words[j];
    // The prefix test also admits subtypes such as "aux:pass". A head of 0 is the root, so there
    // is no participle to look for.
    if (a.upos != "AUX" || a.deprel.substr(0, 3) != "aux" || a.head <= 0) continue;
    // The head is a word id and not an index, hence the search. The first auxiliary found for a
    // participle is kept, and only participles qualify, not gerunds or gerundives that verbForm
    // has told apart.
    for (std::size_t i = 0; i < n; ++i)
      if (s.words[i].id == a.head && auxOf[i] < 0 && verbForm(s.words[i]) == "Part")
        auxOf[i] = static_cast<int>(j);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (auxOf[i] < 0) continue;
    const auto j = static_cast<std::size_t>(auxOf[i]);
    const ConlluWord& p = s.words[i];
    std::string& pc = out[i].codes;
    // Taken from the source again and not from `out`, so the result does not depend on whether
    // another participle sharing this auxiliary has already rewritten its codes.
    const std::string auxOwn = conlluCodes(s.words[j]);
    const std::string_view aspect = feat(p, "Aspect"), tense = feat(p, "Tense");
    // Either feature is enough. If a word shows signs of both, the perfect is tested first and
    // wins.
    const bool perfect = aspect == "Perf" || tense == "Past";
    const bool future = aspect == "Prosp" || tense == "Fut";
    const bool auxInfinitive = auxOwn[8] == '9';
    // The auxiliary gets 'A' in place of its conjugation and loses its voice, but keeps number,
    // person, mood and tense. For "est" the result is "1A00103011".
    std::string auxiliary = "1A0000" + std::string(1, auxOwn[6]) + "0" + auxOwn.substr(8, 2);
    auxiliary[4] = auxOwn[4];
    if (perfect) {
      // The participle takes over person and mood and gets the tense of the whole. With "est",
      // "amatus" goes from "1121110255" to "1121113215": person 3, indicative, perfect, with its
      // own gender, case and voice kept.
      pc[6] = auxOwn[6];
      pc[8] = auxInfinitive ? '9' : auxOwn[8];
      pc[9] = auxInfinitive ? '5' : compoundTense(auxOwn[9]);
      out[j].codes = auxiliary;
    } else if (future) {
      // Only with an infinitive does the future participle form a future infinitive, mood '9' and
      // tense '4'. With a finite auxiliary both words keep their own codes but are still linked.
      if (auxInfinitive) {
        pc[8] = '9';
        pc[9] = '4';
        out[j].codes = auxiliary;
      }
    } else {
      // Other participles, such as present ones, are not compound forms: no codes change and no
      // link is set.
      continue;
    }
    // The link is an index into the sentence, not a word id. Several participles may point to the
    // same auxiliary.
    out[i].linkTo = static_cast<int>(j);
  }
}
