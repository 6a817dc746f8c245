// The printer driver behind print mode: opens the printer device "LPT" + n,
// sends bytes one at a time so that a failure is noticed on the byte where it
// happens, ends lines and pages, and reports an interrupted print run.
//
// Every printing operation takes printerOn (ProgramState) as its in-out
// flag: it does nothing while the flag is false and clears it on failure,
// after showing "Impression interrompue !" and setting backToMenu.
//
// Where the bytes of device n go is decided by the host side
// (platform/printer_port.h): the command or file named by SERMOTA_PRINTERn or
// SERMOTA_PRINTER, by default the file LPTn.txt of the start directory. A
// device receives code page 437, or UTF-8 when SERMOTA_PRINTERn_ENCODING (or
// SERMOTA_PRINTER_ENCODING for every device) is utf-8: each character is
// then written in UTF-8, and CR, LF and form feed stay single bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/bstring.h"

// The begin and end texts written around the words of one selection in
// printed search results.
struct PrinterMarks {
  BString<10> on;
  BString<10> off;
};

struct PrinterState {
  std::uint8_t printerNumber = 1;  // the n of "LPT" + n, 1..9
  // A printer that takes nothing for this long (a stuck spooler, a command
  // that does not read) is given up: "Impression interrompue !". F3 or Esc
  // give it up at once.
  std::int64_t stallLimitMs = 60000;
  bool givenUp = false;  // the open device was given up (F3, Esc, the stall limit)
  bool deviceOpen = false;         // Printer_Open succeeded and Printer_Close has not run
  // The open device takes UTF-8 (SERMOTA_PRINTERn_ENCODING, else
  // SERMOTA_PRINTER_ENCODING, is utf-8) rather than code page 437.
  bool utf8 = false;
  // Marks of selections 1..3 (index 0 unused); empty at start-up.
  std::array<PrinterMarks, 4> selectionMarks{};
  // The pair in force: set to a selection's marks while one of its words is
  // written, empty otherwise; Out_Text wraps every printed piece in them.
  BString<10> printMarkOn;
  BString<10> printMarkOff;
};

PrinterState& printerState();
// Closes the device if open and puts every field back (tests).
void resetPrinter();

// Opens device "LPT" + n for writing, in the encoding its variable names.
// False, with nothing shown, on failure.
bool Printer_Open(std::uint8_t n);
// Sends one byte of text while printerOn holds (in UTF-8 the character the
// screen shows for it); on failure shows "Impression interrompue !", closes
// the file being read by blocks and sets backToMenu.
void Printer_Char(bool& printerOn, std::uint8_t byte);
// A print job that cannot start because an earlier failure switched the
// printer off (printerOn false): "Impression interrompue !" as for a failed
// byte, and the entry is left.
void Printer_ReportOff();
// The characters one by one, stopping after the first failure.
void Printer_Text(bool& printerOn, std::string_view text);
// The text, then CR, then LF, each only while printerOn holds.
void Printer_Line(bool& printerOn, std::string_view text);
// The row end of a printed report: LF then CR (the CR only while printerOn holds).
void Printer_NewLine(bool& printerOn);
// One form feed.
void Printer_FormFeed(bool& printerOn);
void Printer_Close();

// The dialogue of the printer entry, run in the current zone before print
// mode is switched on: asks the printer number (1 to 9, the current one
// offered) and whether printed search results mark the words of each
// selection; sets printerNumber and the six marks, and makes printerOn true
// again. Returns false, changing nothing, when the user leaves with F3 or Esc
// (backToMenu is then set): print mode must not start.
bool Printer_Setup();

// The marks Printer_Setup gives when the user asks for marking: selection 1
// "*" … "*", selection 2 "[" … "]", selection 3 "{" … "}".
void Printer_UseDefaultMarks();
