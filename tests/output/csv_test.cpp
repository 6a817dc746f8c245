// The CSV writer and the export document, read back with a reader of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/csv.h"
#include "output/export.h"
#include "platform/codepage.h"
#include "support/csv_reader.h"

namespace {

// Fields that a spreadsheet would split or mangle unless they are quoted.
TEST(CsvTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* field;
    const char* written;
  };
  const Case cases[] = {
      {"rosa", "rosa"},
      {"", ""},
      {"nom, féminin", "\"nom, féminin\""},
      {"dixit \"quid\"", "\"dixit \"\"quid\"\"\""},
      {"une\r\ndeux", "\"une\r\ndeux\""},
      {"ligne\n", "\"ligne\n\""},
      {" Catilina", "\" Catilina\""},  // blanks at either end are kept
      {"l'homme-que", "l'homme-que"},
  };
  for (const Case& c : cases) EXPECT_EQ(csvField(c.field), c.written) << c.field;
  EXPECT_EQ(csvRow({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

// The document of a table: the byte-order mark, the header, one record per
// row, every field back as it was, in UTF-8.
TEST(CsvTest, DocumentReadsBackAsTheTable) {
  ExportTable table;
  table.header = {cp437("clé"), "analyse", "contexte droit"};
  table.rows = {{"rosa", cp437("nom, 1ère déclinaison"), cp437("\"Quo usque\", dit-il, ")},
                {"", "", cp437("┌─┐ ligne\nsuivante")}};
  const std::string doc = Export_Document(table);
  const CsvDocument read = readCsv(doc);
  EXPECT_TRUE(read.byteOrderMark);
  EXPECT_TRUE(read.wellFormed);
  EXPECT_TRUE(read.crlf);
  const std::vector<std::vector<std::string>> expected = {
      {"clé", "analyse", "contexte droit"},
      {"rosa", "nom, 1ère déclinaison", "\"Quo usque\", dit-il, "},
      {"", "", "┌─┐ ligne\nsuivante"},
  };
  EXPECT_EQ(read.records, expected);
}

TEST(CsvTest, FileNameTellsTheCorpusTheReportAndTheMinute) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 25;
  t.tm_hour = 14;
  t.tm_min = 30;
  EXPECT_EQ(Export_FileName("CATILINA", "contextes", t), "CATILINA-contextes-20261225-1430.csv");
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  EXPECT_EQ(Export_FileName("TEXTELAT", "index-alphabetique", t), "TEXTELAT-index-alphabetique-20260102-0304.csv");
}

}  // namespace
