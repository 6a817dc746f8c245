// A reader of comma-separated values as a spreadsheet takes them, written
// apart from the program's writer so that the tests check one against the
// other: an optional UTF-8 byte-order mark, fields separated by commas,
// records ended by CR LF (or LF), quoted fields with doubled quotes inside
// and line ends allowed in them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvDocument {
  bool byteOrderMark = false;
  bool wellFormed = true;  // no stray quote, no unclosed field
  bool crlf = true;        // every record ended by CR LF
  std::vector<std::vector<std::string>> records;
};

inline CsvDocument readCsv(std::string_view text) {
  CsvDocument doc;
  if (text.starts_with("\xEF\xBB\xBF")) {
    doc.byteOrderMark = true;
    text.remove_prefix(3);
  }
  std::vector<std::string> record;
  std::string field;
  bool quoted = false, wasQuoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"') {
      if (!field.empty() || wasQuoted) doc.wellFormed = false;
      quoted = wasQuoted = any = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
      wasQuoted = false;
      any = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r') {
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        else doc.crlf = false;
      } else {
        doc.crlf = false;
      }
      record.push_back(field);
      doc.records.push_back(record);
      record.clear();
      field.clear();
      wasQuoted = any = false;
    } else {
      if (wasQuoted) doc.wellFormed = false;
      field += c;
      any = true;
    }
  }
  if (quoted) doc.wellFormed = false;
  if (any) {  // a last record without its line end
    record.push_back(field);
    doc.records.push_back(record);
    doc.crlf = false;
  }
  return doc;
}
