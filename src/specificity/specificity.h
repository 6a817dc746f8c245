// Hypergeometric specificities: is a word over- or under-represented in one
// part of a corpus? Pure computation, shared by the program (the specificity
// table of a chosen word) and by the preparation tool (the marks of the .HIE
// index). Depends on nothing but the standard library.
//
// The model: the corpus is an urn of T occurrences, F of which belong to the
// word; a part is a draw of t occurrences without replacement; the number X
// of the word's occurrences in the part follows the hypergeometric law.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Significance level of the program's verdict.
inline constexpr double specLevel = 0.05;

// A logarithm of probability below this gives the probability 0 in
// `SpecPart::specProb` (the program's display keeps to that range).
inline constexpr double specUnderflowCut = -88.0;

// ln(n!): the exact sum of ln k for n <= 100 (0 for n < 1), Stirling's
// formula n ln n - n + ln(2 pi n) / 2 + 1 / (12 n) above.
double Spec_LnFact(double n);

// ln P(X = k) for the hypergeometric law of (T, t, F), computed without
// cancellation (saddle-point form), so it keeps full double precision for
// corpora of any size. -infinity where P(X = k) is 0 (k outside the range of
// X or arguments outside the model).
double Spec_LnHyperProb(double T, double t, double F, double k);

// The verdict of one part.
enum class SpecLabel : std::uint8_t { none, positive, negative };

// Everything computed for one word in one part.
struct SpecPart {
  double expectedFreq = 0.0;  // E = F t / T (0 when T <= 0)
  char specSign = '=';        // '>' over-represented, '<' under-represented, '=' f == round(E)
  double specProb = 0.0;      // the tail P(X >= f) for '>', P(X <= f) for '<', 0 for '=';
                              // 0 also when ln P(X = f) < specUnderflowCut
  double lnTail = 0.0;        // ln of the tail probability without any cut: accurate far below the
                              // double range (-infinity for an impossible observation; 0 for '=')
  SpecLabel specLabel = SpecLabel::none;  // positive / negative when the tail is at or below the level
  bool outsideModel = false;  // the values cannot come from one corpus (see Spec_Compute)
};

// Computes the specificity of a word of total frequency F observed f times
// in a part of t occurrences of a corpus of T occurrences.
//
// Values outside the model (T <= 0, t or F outside 0..T, f < 0, f > F,
// f > t, or F - f > T - t, the rest of the corpus being too small for the
// rest of the word) never overflow and give a defined result: E as above
// (0 when T <= 0), the sign from f against E, and a tail probability of 0
// (an observation the model cannot produce), which earns the label;
// `outsideModel` is set. With T <= 0 and f = 0 the sign is '='.
SpecPart Spec_Compute(double T, double t, double F, double f, double level = specLevel);

// Inputs of Spec_ComputePart, read from the corpus tables by the caller.
struct SpecCounts {
  double corpusTotal = 0.0;                   // T: occurrences of the whole corpus
  std::array<double, 13> partSize{};          // t of part p at index p (1..12)
  std::int64_t total = 0;                     // F: total frequency of the word
  std::array<std::int64_t, 13> partFreq{};    // f of part p at index p (1..12)
};

// The results of the program's specificity table (one record per program).
struct SpecResults {
  std::array<char, 13> specSign{};     // sign of part p at index p
  std::array<double, 13> specProb{};   // tail probability of part p at index p
  double expectedFreq = 0.0;           // E of the part computed last
  SpecLabel specLabel = SpecLabel::none;  // verdict of the part computed last
};

void resetSpecResults(SpecResults& results);

// Computes part p (1..12) from counts into results: specSign[p],
// specProb[p], expectedFreq and specLabel.
void Spec_ComputePart(SpecResults& results, const SpecCounts& counts, int p,
                      double level = specLevel);

// The label as the program shows it, in code page 437: "positive",
// "n\x82gative" or "".
const char* Spec_LabelText(SpecLabel label);

// A probability given by its natural logarithm, written in scientific
// notation with `digits` digits after the point and an exponent of at least
// two digits: Spec_FormatLogProb(ln(0.0012345), 4) is "1.2345E-03". Works far
// beyond the double range (ln p = -10000 gives "...E-4343"); -infinity gives
// "0.0000E+00".
std::string Spec_FormatLogProb(double lnProb, int digits);
