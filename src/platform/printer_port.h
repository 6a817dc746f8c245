// The host side of the printer devices "LPT1" to "LPT9": where the bytes a
// print run sends end up on a machine without a parallel port.
//
// The destination of device n is the first of:
// - the environment variable SERMOTA_PRINTERn, then SERMOTA_PRINTER;
// - the file LPTn.txt of the start directory (the default given to
//   Port_Open).
// A destination beginning with "|" is a command (for instance "|lp -d bureau"):
// its words, split on blanks, are run directly, without a shell, and the
// bytes are written to its standard input. Any other destination is a file,
// created when missing and appended to, so that successive print runs follow
// each other in it.
//
// One device is open at a time; every byte is one write, so that a failure
// (a full disk, a command that ended) is seen on the byte where it happens.
// No write and no close waits without end: while a command does not read
// what it was sent (its pipe is full) or does not end once it has been sent
// everything, the wait hook is called about every 100 ms and may give up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Opens device n (1..9). defaultFile is the file used when no variable names
// a destination (a code-page-437 name, as the program holds it). False, with
// the DOS code in Host_LastError, when it cannot be opened.
bool Port_Open(int n, std::string_view defaultFile);
// Writes one byte to the open device; false when it did not get there,
// because the device failed or because the wait hook gave up waiting for it.
bool Port_WriteByte(std::uint8_t byte);
// Closes the device and, for a command, waits for it to end; a command that
// the wait hook gives up on is stopped. False when the command failed or
// had to be stopped.
bool Port_Close();

// Called while a write or the close waits for the device, with the
// milliseconds waited so far (since the last byte the device took); false
// gives the wait up. Without a hook a wait is given up after a minute.
using PortWaitHook = bool (*)(std::int64_t waitedMilliseconds);
void Port_SetWaitHook(PortWaitHook hook);
bool Port_IsOpen();

// The words of a printer command, split on blanks; no quoting, no expansion.
std::vector<std::string> Port_CommandWords(std::string_view command);

// The destination that Port_Open would use for device n.
std::string Port_Destination(int n, std::string_view defaultFile);

// Tests: a destination that overrides the environment (empty: none), and a
// device that accepts only `bytes` more bytes before every write fails, as a
// printer that runs out of paper (negative: no limit).
void Port_SetDestinationOverride(std::string_view destination);
void Port_SetByteLimit(std::int64_t bytes);
// Closes the device and forgets the override, the limit and the hook.
void resetPrinterPort();
