// Fields of an index record read in place, as views into the bytes of the
// block, for readers that go through a whole file and keep little of it.
// They give what IndexParser_Feed gives for the same bytes; a record that
// straddles two blocks is left to IndexParser.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/index_record.h"
#include "platform/bstring.h"

// One field of a record: the text before its first space, and what follows
// that space up to the "/" (empty when there is no space).
struct IndexFieldView {
  std::string_view number;
  std::string_view afterNumber;
};

// The value of a field as IndexRecord::partFreq holds it.
inline std::int64_t indexFieldNumber(const IndexFieldView& field) {
  return indexFieldValue(field.number.substr(0, indexNumberKept));
}

// The sum of the values of the fields, as IndexRecord::total holds it.
inline std::int64_t indexRecordTotal(std::string_view fields) {
  std::int64_t total = 0;
  std::size_t start = 0;
  for (std::int32_t p = 1; p <= indexMaxParts; ++p) {
    const std::size_t slash = fields.find('/', start);
    if (slash == std::string_view::npos) break;
    const std::string_view field = fields.substr(start, slash - start);
    total += indexFieldValue(field.substr(0, field.find(' ')).substr(0, indexNumberKept));
    start = slash + 1;
  }
  return total;
}

// The mark of a field as IndexRecord::mark holds it: the characters after
// the number other than spaces, at most 18. A view into the record when they
// are contiguous, else gathered into scratch.
inline std::string_view indexFieldMark(const IndexFieldView& field, BString<indexNumberKept>& scratch) {
  std::string_view rest = field.afterNumber;
  const std::size_t first = rest.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  rest.remove_prefix(first);
  if (rest.find(' ') == std::string_view::npos) return rest.substr(0, indexNumberKept);
  scratch.clear();
  for (const char c : rest)
    if (c != ' ') scratch += std::string_view(&c, 1);
  return scratch.view();
}
