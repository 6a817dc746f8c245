// The annotated-text scanner and the tag-value grammars.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "format/annotated_scanner.h"

namespace {

struct Step {
  ScanEvent event;
  std::string key, analysis, tagName, tagValue;  // buffers when the event came
  bool group = false;
};

// Runs text through a scanner held in a local, as a reader of a block does;
// complete tags and words are recorded, then their buffers emptied.
std::vector<Step> run(std::string_view text, bool collect = true, ScanState* last = nullptr) {
  std::vector<Step> steps;
  ScannerState m;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto count = static_cast<std::int64_t>(text.size());
  for (std::int64_t pos = 1; pos <= count;) {
    const ScanEvent e = scanStepAt(m, bytes, count, pos, collect);
    if (e != ScanEvent::none && e != ScanEvent::plainText)
      steps.push_back({e, m.key.str(), m.analysis.str(), m.tagName.str(), m.tagValue.str(), m.groupFlag});
    if (e == ScanEvent::tagComplete) {
      m.tagName.clear();
      m.tagValue.clear();
    }
    if (e == ScanEvent::wordComplete) {
      m.key.clear();
      m.analysis.clear();
    }
  }
  if (last) *last = m.state;
  return steps;
}

TEST(Scanner, SeparatesTagsWordsGroupsAndSentenceEnds) {
  ScanState last = ScanState::key;
  const std::vector<Step> steps =
      run("<Epg=3>Quo{{quo/64} usque{usque/61}}, x^. nos{nos/47@1}? <Eti=a.b>a{b.c/d!e}" "\xE0" "z{ab\xE0" "cd}.",
          true, &last);
  ASSERT_EQ(steps.size(), 9u);
  EXPECT_EQ(steps[0].event, ScanEvent::tagComplete);
  EXPECT_EQ(steps[0].tagName, "Epg");
  EXPECT_EQ(steps[0].tagValue, "3");
  // Both words of the group: the flag is set until the word that closes it.
  EXPECT_EQ(steps[1].event, ScanEvent::wordComplete);
  EXPECT_EQ(steps[1].key, "quo");
  EXPECT_EQ(steps[1].analysis, "64");
  EXPECT_TRUE(steps[1].group);
  EXPECT_EQ(steps[2].key, "usque");
  EXPECT_FALSE(steps[2].group);
  // "^." is escaped; "?" ends the sentence.
  EXPECT_EQ(steps[3].key, "nos");
  EXPECT_EQ(steps[3].analysis, "47@1");
  EXPECT_EQ(steps[4].event, ScanEvent::sentenceEnd);
  // Punctuation inside a tag or braces ends nothing.
  EXPECT_EQ(steps[5].event, ScanEvent::tagComplete);
  EXPECT_EQ(steps[5].tagValue, "a.b");
  EXPECT_EQ(steps[6].key, "b.c");
  EXPECT_EQ(steps[6].analysis, "d!e");
  // E0h ends the key and stays in it.
  EXPECT_EQ(steps[7].key, "ab\xE0");
  EXPECT_EQ(steps[7].analysis, "cd");
  EXPECT_EQ(steps[8].event, ScanEvent::sentenceEnd);
  EXPECT_EQ(last, ScanState::plainText);
}

TEST(Scanner, DisplayPassSkipsAnnotationsAndLongBuffersAreCut) {
  const std::vector<Step> steps = run("a{{b/c} d{e/f}}.", false);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].key, "");
  EXPECT_TRUE(steps[0].group);
  EXPECT_FALSE(steps[1].group);
  EXPECT_EQ(steps[2].event, ScanEvent::sentenceEnd);

  const std::string longName(100, 'n'), longKey(300, 'k');
  const std::vector<Step> cut = run("<" + longName + "=v>w{" + longKey + "/1}");
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].tagName.size(), maxTagText);
  EXPECT_EQ(cut[1].key.size(), maxAnnotation);
}

TEST(Scanner, StatesOfAnUnfinishedText) {
  const std::pair<const char*, ScanState> cases[] = {
      {"a", ScanState::plainText}, {"<Epg", ScanState::tagName}, {"<Epg=1", ScanState::tagValue},
      {"w{k", ScanState::key},     {"w{k/1", ScanState::analysis}, {"w{k\xE1", ScanState::analysis},
      {"w{{k/1}", ScanState::plainText},
  };
  for (const auto& [text, state] : cases) {
    ScanState last = ScanState::plainText;
    run(text, true, &last);
    EXPECT_EQ(last, state) << text;
  }
}

// A full buffer drops what comes for it and sets its own bit of overflow,
// whether the characters come one step at a time or as one run.
TEST(Scanner, FullBuffersDropCharactersAndSetTheirOverflowBit) {
  struct Buffer {
    const char* what;
    const char* opening;  // text that leaves the scanner in the buffer's state
    std::size_t limit;
    std::uint8_t bit;
    std::string (*text)(const ScannerState&);
  };
  const Buffer buffers[] = {
      {"tag name", "<", maxTagText, tagNameOverflow, [](const ScannerState& m) { return m.tagName.str(); }},
      {"tag value", "<n=", maxTagText, tagValueOverflow, [](const ScannerState& m) { return m.tagValue.str(); }},
      {"key", "w{", maxAnnotation, keyOverflow, [](const ScannerState& m) { return m.key.str(); }},
      {"analysis", "w{k/", maxAnnotation, analysisOverflow, [](const ScannerState& m) { return m.analysis.str(); }},
  };
  for (const Buffer& b : buffers) {
    for (const std::size_t extra : {0, 1, 7}) {
      SCOPED_TRACE(std::string(b.what) + " +" + std::to_string(extra));
      const std::string body = std::string(b.limit, 'x') + std::string(extra, 'y');
      const std::string text = b.opening + body;
      ScannerState stepped;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
      for (std::int64_t pos = 1; pos <= static_cast<std::int64_t>(text.size());)
        scanStepAt(stepped, bytes, static_cast<std::int64_t>(text.size()), pos);
      EXPECT_EQ(stepped.overflow, extra ? b.bit : 0);
      EXPECT_EQ(b.text(stepped), std::string(b.limit, 'x'));

      ScannerState taken;
      const std::string_view opening(b.opening);
      const auto* open = reinterpret_cast<const std::uint8_t*>(opening.data());
      for (std::int64_t pos = 1; pos <= static_cast<std::int64_t>(opening.size());)
        scanStepAt(taken, open, static_cast<std::int64_t>(opening.size()), pos);
      EXPECT_EQ(scanCollectRun(taken, std::string_view(body).substr(0, 5)), 5u);
      EXPECT_EQ(scanCollectRun(taken, std::string_view(body).substr(5)), b.limit - 5);
      EXPECT_EQ(taken.overflow, stepped.overflow);
      EXPECT_EQ(b.text(taken), b.text(stepped));
      EXPECT_EQ(taken.state, stepped.state);
    }
  }
}

// One grammar for the tag numbers: what the text check accepts is exactly
// what the program reads as a number.
TEST(TagNumber, SignedSixteenBitsAfterLeadingSpaces) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"12", true, 12},         {"  12", true, 12},    {"  7", true, 7}, {"-3", true, -3}, {"+4", true, 4},
      {"32767", true, 32767},   {"-32768", true, -32768},
      {"32768", false, 0},      {"12 ", false, 0},     {"1 ", false, 0}, {"1x", false, 0}, {"", false, 0},
      {"x", false, 0},          {"+", false, 0},       {"--1", false, 0},
  };
  for (const Case& c : cases) {
    int v = 0;
    EXPECT_EQ(parseTagNumber(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(tagNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(Descriptor, CanonicalNumberSetsTheSameFlags) {
  struct Case {
    const char* text;
    int number;
  };
  const Case cases[] = {
      {"0011", 110},    {"00110", 110}, {"10020", 10020}, {"11111", 11111}, {"1111", 11110},
      {"21121", 21121}, {"9999", 10010}, {"1111x", 11110}, {"111111", 11110}, {"A0000", 10000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(canonicalDescriptor(c.text), c.number) << c.text;
    // The page tables give the number back as a descriptor text: same flags.
    const ReferenceFlags a = referenceFlags(c.text), b = referenceFlags(descriptorText(c.number));
    EXPECT_EQ(std::tie(a.showPart, a.partHeadings, a.showTitle, a.showPage, a.showLine, a.verseNumbering),
              std::tie(b.showPart, b.partHeadings, b.showTitle, b.showPage, b.showLine, b.verseNumbering))
        << c.text;
    EXPECT_EQ(a.showParagraph, b.showParagraph) << c.text;
  }
  EXPECT_EQ(descriptorText(110), "00110");
}

// The same steps read in place: plain text passed over to the next stop,
// tags and annotations taken whole as views, the scanner stepped byte by
// byte only where a construct does not end inside the text (and until it is
// back in plain text).
std::vector<Step> runInPlace(std::string_view text, ScanState* last = nullptr) {
  std::vector<Step> steps;
  ScannerState m;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto count = static_cast<std::int64_t>(text.size());
  std::int64_t at = 0;  // 0-based
  const auto stepOne = [&] {
    std::int64_t pos = at + 1;
    const ScanEvent e = scanStepAt(m, bytes, count, pos);
    if (e != ScanEvent::none && e != ScanEvent::plainText)
      steps.push_back({e, m.key.str(), m.analysis.str(), m.tagName.str(), m.tagValue.str(), m.groupFlag});
    if (e == ScanEvent::tagComplete) m.tagName.clear(), m.tagValue.clear();
    if (e == ScanEvent::wordComplete) m.key.clear(), m.analysis.clear();
    at = pos - 1;
  };
  while (at < count) {
    if (m.state != ScanState::plainText) {
      stepOne();
      continue;
    }
    at = nextPlainTextStop(bytes, at, count);
    if (at == count) break;
    const std::uint8_t c = bytes[at];
    TagView tag;
    AnnotationView word;
    if (c == '<' && readTagAt(bytes, count, at, tag)) {
      steps.push_back({ScanEvent::tagComplete, "", "", std::string(tag.name), std::string(tag.value), m.groupFlag});
      at = tag.last + 1;
    } else if (c == '{' && readAnnotationAt(bytes, count, at, word)) {
      if (word.opensGroup) m.groupFlag = true;
      if (word.closesGroup) m.groupFlag = false;
      steps.push_back({ScanEvent::wordComplete, std::string(word.key), std::string(word.analysis), "", "", m.groupFlag});
      at = word.last + 1;
    } else if (c == '<' || c == '{') {
      stepOne();
    } else {
      if (isSentenceEnd(c) && (at == 0 ? ' ' : bytes[at - 1]) != '^') steps.push_back({ScanEvent::sentenceEnd, "", "", "", "", m.groupFlag});
      ++at;
    }
  }
  if (last) *last = m.state;
  return steps;
}

// Random texts of the grammar's characters, whole and cut anywhere: the
// reading in place gives the steps of the byte-by-byte scanner, and leaves
// it in the same state at the end.
TEST(AnnotatedScanner, ReadingInPlaceStepsAsTheScanner) {
  const std::string alphabet[] = {"a", "b", " ", "\r\n", "{", "{{", "}", "}}", "/", "<", ">", "=", ".", "^", "?", "!", ":",
                                  "|", "\xA8", "\xAD", "\xE0", "\xE1", "_", "@1", "Epg", "<Elg=3>", "x{k/1A}",
                                  "w{{k/2@-1}", "v{k/2}}", std::string(300, 'k')};
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int pieces = static_cast<int>(random() % 40);
    for (int i = 0; i < pieces; ++i) text += alphabet[random() % std::size(alphabet)];
    for (const std::size_t cut : {text.size(), text.size() / 2, text.size() / 3}) {
      const std::string_view part = std::string_view(text).substr(0, cut);
      ScanState stepped = ScanState::plainText, inPlace = ScanState::plainText;
      const std::vector<Step> expected = run(part, true, &stepped);
      const std::vector<Step> got = runInPlace(part, &inPlace);
      ASSERT_EQ(got.size(), expected.size()) << part;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].event, expected[i].event) << part << " step " << i;
        EXPECT_EQ(got[i].key, expected[i].key) << part << " step " << i;
        EXPECT_EQ(got[i].analysis, expected[i].analysis) << part << " step " << i;
        EXPECT_EQ(got[i].tagName, expected[i].tagName) << part << " step " << i;
        EXPECT_EQ(got[i].tagValue, expected[i].tagValue) << part << " step " << i;
        EXPECT_EQ(got[i].group, expected[i].group) << part << " step " << i;
      }
      EXPECT_EQ(inPlace, stepped) << part;
    }
  }
}

}  // namespace
