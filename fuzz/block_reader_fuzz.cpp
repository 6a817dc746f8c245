// The block reader over a corpus text, with and without the sentence cut:
// blocks follow each other without loss or repetition, each cut block ends
// on a sentence end unless it holds none, and the reading ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "corpus/block_reader.h"
#include "fuzz_support.h"
#include "shell/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzzStartProgram("<Esc><Esc>");
  fuzzWrite("CORP.TLM", bytes);
  for (bool cut : {false, true}) {
    resetBlockReader();
    ProgramState& s = programState();
    s.stopRequested = false;
    s.sentenceCut = cut;
    fuzzCheck(Text_Open(fuzzPath("CORP.TLM")), "the text opens");
    const BlockReaderState& r = blockReader();
    std::string joined;
    for (std::size_t calls = 0;; ++calls) {
      fuzzCheck(calls <= size + 1, "each block moves the reading on");
      Text_NextBlock();
      if (s.stopRequested) break;
      fuzzCheck(r.textCount >= 0 && r.textCount <= textBlockSize, "a block fits its buffer");
      fuzzCheck(r.textCount > 0 || r.endOfText, "no empty block before the end");
      const std::string block(reinterpret_cast<const char*>(r.textBuffer.data()), static_cast<std::size_t>(r.textCount));
      if (cut && !r.endOfText && r.textCount > 0) {
        // A cut block ends on a sentence end; one that holds none went out whole.
        const std::int64_t n = r.textCount;
        const bool onSentenceEnd = isSentenceEnd(r.textBuffer[static_cast<std::size_t>(n - 1)]) &&
                                   !(n > 1 && r.textBuffer[static_cast<std::size_t>(n - 2)] == '^');
        fuzzCheck(onSentenceEnd || sentenceCutLength(r.textBuffer.data(), n) == 0, "a cut block ends on a sentence end");
      }
      joined += block;
    }
    fuzzCheck(s.opOk, "every read succeeds");
    fuzzCheck(joined == bytes.substr(0, joined.size()), "the blocks are the text in order");
    if (!cut) {
      const std::size_t lastStart = size == 0 ? 0 : (size - 1) / textBlockSize * textBlockSize;
      const std::string last = bytes.substr(lastStart);
      fuzzCheck(joined == bytes.substr(0, lastStart) + last.substr(0, last.find('\x1A')), "the whole text is read");
    }
    fuzzCheck(Text_Close(), "the text closes");
  }
  return 0;
}
