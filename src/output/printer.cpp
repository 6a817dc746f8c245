#include "output/printer.h"

#include <cstdlib>
#include <string>

#include "corpus/block_reader.h"
#include "corpus/file_access.h"
#include "platform/codepage.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace {

PrinterState printer;

constexpr std::uint8_t carriageReturn = 0x0D;
constexpr std::uint8_t lineFeed = 0x0A;
constexpr std::uint8_t formFeed = 0x0C;

std::string deviceName(std::uint8_t n) { return "LPT" + std::to_string(n); }

// The file a device writes to when no variable names another destination.
std::string defaultDeviceFile(std::uint8_t n) { return programState().startDir.str() + deviceName(n) + ".txt"; }

// The printer stopped in the middle of a run: say so once, and leave the entry.
// The text being read is closed here, so the reading loops must stop too
// (stopRequested) rather than read from the closed file.
void interrupted(bool& printerOn) {
  messageBox("Impression interrompue !");
  // The run is over whatever the close gives: its failure is not reported.
  const bool ok = programState().opOk;
  Text_Close();
  programState().opOk = ok;
  printerOn = false;
  programState().backToMenu = true;
  programState().stopRequested = true;
}

// While the printer takes nothing: the keyboard is still read, and F3 or
// Esc give the printer up, as does a wait beyond the stall limit.
// Once given up, the device is not waited for again: its close stops the
// command at once.
bool keepWaitingForPrinter(std::int64_t waitedMilliseconds) {
  while (!printer.givenUp && Kbd_KeyWaiting())
    if (readKey().isLeave()) printer.givenUp = true;
  if (waitedMilliseconds >= printer.stallLimitMs) printer.givenUp = true;
  return !printer.givenUp;
}

// The encoding variable of device n, then the one of every device.
std::string encodingOf(std::uint8_t n) {
  const std::string names[] = {"SERMOTA_PRINTER" + std::to_string(n) + "_ENCODING", "SERMOTA_PRINTER_ENCODING"};
  for (const std::string& name : names) {
    const char* value = std::getenv(name.c_str());
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool namesUtf8(std::string value) {
  for (char& c : value) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return value == "utf-8" || value == "utf8";
}

// One byte of the program's text as the device takes it: itself, or in a
// UTF-8 device the encoding of the character the screen shows for it (the
// paragraph sign 15h of the references included). False as soon as a byte
// did not get there.
bool sendTextByte(std::uint8_t byte) {
  if (!printer.utf8) return Port_WriteByte(byte);
  std::string encoded;
  appendUtf8(encoded, cp437ToUnicode[byte]);
  for (char c : encoded)
    if (!Port_WriteByte(static_cast<std::uint8_t>(c))) return false;
  return true;
}

// A byte the device takes as it is, whatever its encoding: the printer's
// own control bytes (CR, LF, form feed).
void sendControl(bool& printerOn, std::uint8_t byte) {
  if (!printerOn) return;
  printerOn = Port_WriteByte(byte);
  if (!printerOn) interrupted(printerOn);
}

bool anyMarks() {
  for (int s = 1; s <= 3; ++s)
    if (!printer.selectionMarks[static_cast<std::size_t>(s)].on.empty() ||
        !printer.selectionMarks[static_cast<std::size_t>(s)].off.empty())
      return true;
  return false;
}

}  // namespace

PrinterState& printerState() { return printer; }

void resetPrinter() {
  resetPrinterPort();
  printer = PrinterState{};
}

bool Printer_Open(std::uint8_t n) {
  // A device left open by an interrupted run is closed first.
  if (printer.deviceOpen) Printer_Close();
  Port_SetWaitHook(&keepWaitingForPrinter);
  printer.givenUp = false;
  printer.deviceOpen = Port_Open(n, defaultDeviceFile(n));
  printer.utf8 = namesUtf8(encodingOf(n));
  return printer.deviceOpen;
}

void Printer_Char(bool& printerOn, std::uint8_t byte) {
  if (!printerOn) return;
  printerOn = sendTextByte(byte);
  if (!printerOn) interrupted(printerOn);
}

void Printer_ReportOff() {
  bool off = false;
  interrupted(off);
}

void Printer_Text(bool& printerOn, std::string_view text) {
  for (char c : text) {
    if (!printerOn) return;
    Printer_Char(printerOn, static_cast<std::uint8_t>(c));
  }
}

void Printer_Line(bool& printerOn, std::string_view text) {
  Printer_Text(printerOn, text);
  sendControl(printerOn, carriageReturn);
  sendControl(printerOn, lineFeed);
}

void Printer_NewLine(bool& printerOn) {
  sendControl(printerOn, lineFeed);
  sendControl(printerOn, carriageReturn);
}

void Printer_FormFeed(bool& printerOn) { sendControl(printerOn, formFeed); }

void Printer_Close() {
  if (printer.deviceOpen) Port_Close();
  printer.deviceOpen = false;
}

void Printer_UseDefaultMarks() {
  printer.selectionMarks[1] = PrinterMarks{"*", "*"};
  printer.selectionMarks[2] = PrinterMarks{"[", "]"};
  printer.selectionMarks[3] = PrinterMarks{"{", "}"};
}

bool Printer_Setup() {
  ProgramState& ps = programState();
  const std::uint8_t normal = ps.screenColours.normalAttr;
  std::uint8_t number = printer.printerNumber >= 1 && printer.printerNumber <= 9 ? printer.printerNumber : 1;

  Screen_SetAttr(normal);
  Screen_Clear();
  Screen_GotoXY(10, 3);
  Screen_Write(cp437("Edition des résultats sur l'imprimante"));
  Screen_GotoXY(10, 6);
  Screen_Write(cp437("Numéro de l'imprimante (LPT1 à LPT9) : LPT"));
  const int numberX = Screen_WhereX();
  Screen_GotoXY(10, 8);
  Screen_Write(cp437("Choisissez un chiffre de 1 à 9, puis validez avec Entrée."));
  menuKeyBar(false);

  // Where the printed pages go, shown under the question for the number chosen.
  auto showDestination = [&] {
    Screen_GotoXY(10, 10);
    Screen_ClearEol();
    std::string where = Port_Destination(number, defaultDeviceFile(number));
    const std::string encoding = namesUtf8(encodingOf(number)) ? " (UTF-8)" : "";
    const std::size_t room = 55 - encoding.size();
    if (where.size() > room) where = "..." + where.substr(where.size() - (room - 3));
    where += encoding;
    Screen_Write(cp437("Destination : ") + cp437(where));
  };

  flushKeyboard();
  for (;;) {
    Screen_GotoXY(numberX, 6);
    writeKeyText(std::string(1, static_cast<char>('0' + number)));
    showDestination();
    Screen_GotoXY(numberX, 6);
    showCursor();
    ps.lastKey = readKey();
    hideCursor();
    if (ps.lastKey.isLeave()) {
      menuKeyBar(true);
      ps.backToMenu = true;
      ps.stopRequested = true;
      return false;
    }
    if (ps.lastKey.isChar(keyEnter)) break;
    if (ps.lastKey.length == 1 && ps.lastKey.bytes[0] >= '1' && ps.lastKey.bytes[0] <= '9')
      number = static_cast<std::uint8_t>(ps.lastKey.bytes[0] - '0');
  }

  Screen_GotoXY(10, 8);
  Screen_ClearEol();
  Screen_GotoXY(10, 13);
  Screen_Write(cp437("Les mots trouvés peuvent être marqués à l'impression :"));
  Screen_GotoXY(10, 14);
  Screen_Write(cp437("*mot* pour la sélection 1, [mot] pour la 2, {mot} pour la 3."));
  const bool marks = askYesNo(10, 16, cp437("Marquer les mots trouvés"), anyMarks());
  if (ps.backToMenu) return false;

  printer.printerNumber = number;
  if (marks) {
    Printer_UseDefaultMarks();
  } else {
    for (PrinterMarks& m : printer.selectionMarks) m = PrinterMarks{};
  }
  printer.printMarkOn.clear();
  printer.printMarkOff.clear();
  // A printer that failed earlier gets another chance each time print mode starts.
  ps.printerOn = true;
  return true;
}
