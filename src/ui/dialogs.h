// Modal dialogues and the text functions they rely on: message boxes, the
// stop dialogue, yes/no questions, the continue prompt and the line editor.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

// A set of code-page-437 characters.
using CharSet = std::bitset<256>;
// The ten digits.
CharSet digitSet();

// Text functions (1-based positions).
int findChar(std::uint8_t ch, std::string_view text, int from);
void foldToCapitals(std::string& text, int first, int last);
std::string normaliseWord(std::string_view text);
std::string centre(std::string_view text, int width);

// Dialogues.
void layoutMessage(std::string_view text);
void messageBox(std::string_view text);
void stopDialogue();
bool askYesNo(int x, int y, std::string_view question, bool defaultAnswer);
bool continuePrompt();
bool editLine(int x, int y, std::string& text, int maxLen, const CharSet& allowed, bool withKeyBar);
void inputLine(int x, int y, std::string& text, int maxLen, const CharSet& allowed, bool withKeyBar);
std::int32_t inputNumber(int x, int y, int maxLen);
