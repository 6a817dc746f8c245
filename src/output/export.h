// The export of a whole report, not only the page on the screen, to a CSV
// file that a spreadsheet opens as it is: the viewer's F8 writes it in the
// start directory, and `sermota --export` writes the same document on its
// standard output.
//
// The report's source walks its entries (ReportSource::exportRows) into an
// ExportTable, without touching the screen, the report in progress or its
// position; this module turns the table into the document and the file.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rows of a report, in code page 437 as the program holds its texts.
struct ExportTable {
  // What the report is, in the file name: "contextes", "index-alphabetique".
  std::string name;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

struct ExportState {
  // The time the file names carry; none: the clock's local time (tests fix it).
  std::optional<std::tm> fixedTime;
  // The name of the last file written.
  std::string lastFile;
};

ExportState& exportState();
void resetExport();

// The CSV document of a table: the byte-order mark, the header row, then one
// row per entry, every text in UTF-8.
std::string Export_Document(const ExportTable& table);
// base + "-" + name + "-" + YYYYMMDD + "-" + HHMM + ".csv".
std::string Export_FileName(std::string_view base, std::string_view name, const std::tm& time);
// Writes bytes under a temporary name beside `name` and renames the file
// into place once complete, so that a failure leaves nothing half written
// and no file of that name replaced. False with the DOS code kept.
bool Export_WriteFile(const std::string& name, std::string_view bytes);
// The viewer's F8: walks the report in progress through its source, writes
// startDir + the file name (a second export within the same minute gets
// "-2", and so on, rather than replacing the first), and says where in a
// message box ("Résultats exportés dans ..."), or gives the DOS message of a
// failure. The report stays where it was: the flags come back as they were.
void Export_Report();
