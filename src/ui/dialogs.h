// Modal dialogues and the text functions they rely on: message boxes, the
// stop dialogue, yes/no questions, the continue prompt and the line editor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/text.h"  // CharSet and the text functions the dialogues use

// Dialogues.
//
// The lines of a message frame: at most 60 characters each, cut after the
// last blank within the first 60 (the blank stays at the end of its line),
// and a word longer than 60 characters cut at its 60th.
std::vector<std::string> messageLines(std::string_view text);
// Draws the message frame on the whole screen (no saving, no waiting): a
// double-line box from column 8, row 12 to column 72, row 15 + n for n lines;
// a message of more than 9 lines moves the box up so that it ends on row 24
// (20 lines at most are shown).
void layoutMessage(std::string_view text);
// Saves the screen, shows the message, waits for F3 or Esc and puts the
// screen back as it was; sets backToMenu.
void messageBox(std::string_view text);
// "Voulez-vous arrêter le traitement ? (O/N)": O (or o) sets backToMenu and
// stopRequested, N clears backToMenu; other keys are ignored. The screen comes
// back as it was.
void stopDialogue();
// question + " ? (O/N) " and the default answer at (x, y) of the active region.
// O or N answers, Enter keeps the default; the answer is shown in place of the
// default. F3 or Esc set backToMenu and stopRequested and give the default.
bool askYesNo(int x, int y, std::string_view question, bool defaultAnswer);
// Shows "Appuyez sur une touche pour continuer, F3 pour arrêter" on the status
// row and waits for a key; false, with backToMenu and stopRequested set, for
// F3 or Esc. The prompt is wiped once answered.
bool continuePrompt();
// Edits text in place in a highlighted field of maxLen cells at (x, y): it
// always inserts, takes only the characters of allowed, and ends on Enter,
// Tab, Home, Up or Down. Returns true at once on F3. Clears backToMenu.
bool editLine(int x, int y, std::string& text, int maxLen, const CharSet& allowed, bool withKeyBar);
// editLine until it ends normally; F3 asks the stop dialogue, whose O sets
// stopRequested and backToMenu and ends the input with what was typed.
void inputLine(int x, int y, std::string& text, int maxLen, const CharSet& allowed, bool withKeyBar);
// Digits typed in a field of maxLen cells, asked again while empty; 0 when
// backToMenu is set.
std::int32_t inputNumber(int x, int y, int maxLen);
