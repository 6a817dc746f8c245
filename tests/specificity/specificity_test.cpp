// Hypergeometric specificities against exact big-integer tails on small and
// medium urns, and against a long-double log-space tail on large ones.
#include "specificity/specificity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Unsigned big integer, little-endian 32-bit limbs; just what exact binomial
// sums need.
struct BigUint {
  // The lowest limb comes first and the last one is never zero. Each operation restores this,
  // because mantissa() takes the last limb as the leading digits.
  std::vector<std::uint32_t> limbs;  // empty is zero

  static BigUint of(std::uint32_t v) {
    BigUint b;
    if (v) b.limbs.push_back(v);
    return b;
  }
  void mulSmall(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (auto& l : limbs) {
      // The largest product plus the largest carry is below 2^64, so the 64-bit sum cannot
      // overflow.
      const std::uint64_t v = std::uint64_t{l} * m + carry;
      l = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
    // Multiplying by zero leaves limbs that are all zero; clearing them brings back the empty form
    // of zero.
    if (m == 0) limbs.clear();
  }
  // Exact division (the caller knows d divides the number).
  void divSmall(std::uint32_t d) {
    // Long division from the top limb down. The remainder stays below d, so each quotient fits 32
    // bits. For 2^32 / 2 the top limb gives 0 with remainder 1, the low one gives 2^31, and the
    // zero on top is then stripped. What remains at the end is dropped, hence the need for an
    // exact division.
    std::uint64_t rem = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) {
      const std::uint64_t cur = (rem << 32) | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(cur / d);
      rem = cur % d;
    }
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }
  void add(const BigUint& o) {
    // Widened first, so that the loop covers the longer number; the shorter one counts as zero
    // beyond its end.
    if (o.limbs.size() > limbs.size()) limbs.resize(o.limbs.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      const std::uint64_t v = std::uint64_t{limbs[i]} + (i < o.limbs.size() ? o.limbs[i] : 0) + carry;
      limbs[i] = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  BigUint times(const BigUint& o) const {
    BigUint r;
    if (limbs.empty() || o.limbs.empty()) return r;
    r.limbs.assign(limbs.size() + o.limbs.size(), 0);
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < o.limbs.size(); ++j) {
        // The product of two full limbs plus two more full limbs is exactly 2^64 - 1 at most, so
        // this sum just fits.
        const std::uint64_t v = std::uint64_t{limbs[i]} * o.limbs[j] + r.limbs[i + j] + carry;
        r.limbs[i + j] = static_cast<std::uint32_t>(v);
        carry = v >> 32;
      }
      // Plain assignment is enough: earlier rows stopped one limb lower, so this slot still holds
      // its initial zero.
      r.limbs[i + o.limbs.size()] = static_cast<std::uint32_t>(carry);
    }
    while (!r.limbs.empty() && r.limbs.back() == 0) r.limbs.pop_back();
    return r;
  }
  // The number as mantissa * 2^exponent, mantissa from the top 64 bits.
  long double mantissa(long& exponent) const {
    if (limbs.empty()) {
      exponent = 0;
      return 0.0L;
    }
    const std::size_t n = limbs.size();
    long double m = limbs[n - 1];
    if (n >= 2) m = m * 4294967296.0L + limbs[n - 2];
    // The top limb may be as small as 1, so two limbs could give only 33 significant bits; a third
    // brings at least 65.
    if (n >= 3) m = m * 4294967296.0L + limbs[n - 3];
    // Counts the bits of the limbs left out: a number of five limbs uses the top three and gets
    // the exponent 64.
    exponent = 32L * static_cast<long>(n >= 3 ? n - 3 : 0);
    return m;
  }
};

// After step i the running value is C(n - k + i, i), a whole number, so dividing by i leaves no
// remainder as long as the multiplication comes first. C(5, 2) runs 1 * 4 / 1 = 4, then 4 * 5 / 2
// = 10.
BigUint binomial(std::uint32_t n, std::uint32_t k) {
  BigUint r = BigUint::of(1);
  // Besides giving the proper zero, this keeps the unsigned n - k below from wrapping.
  if (k > n) return BigUint{};
  for (std::uint32_t i = 1; i <= k; ++i) {
    r.mulSmall(n - k + i);
    r.divSmall(i);
  }
  return r;
}

// The exact tail P(X >= f) (upper) or P(X <= f), as a long double.
long double exactTail(std::uint32_t T, std::uint32_t t, std::uint32_t F, std::uint32_t f, bool upper) {
  // When the part is larger than all the other words together, some occurrences must fall in it: T
  // = 200, t = 190, F = 180 leaves 20 other words, so at least 170. The test before the
  // subtraction avoids an unsigned wrap.
  const std::uint32_t lo = t > T - F ? t - (T - F) : 0;
  const std::uint32_t hi = std::min(F, t);
  const std::uint32_t from = upper ? std::max(f, lo) : lo;
  const std::uint32_t to = upper ? hi : std::min(f, hi);
  BigUint sum;
  // A count beyond the possible range leaves an empty interval, and the sum stays zero.
  if (from <= to) {
    // C(F, k) and C(T - F, t - k) stepped along k.
    BigUint a = binomial(F, from), b = binomial(T - F, t - from);
    for (std::uint32_t k = from;; ++k) {
      sum.add(a.times(b));
      // Leaves before stepping past the last term, so the factors F - k and t - k below are never
      // zero.
      if (k == to) break;
      a.mulSmall(F - k);
      a.divSmall(k + 1);
      // C(n, m - 1) = C(n, m) m / (n - m + 1) with n = T - F, m = t - k.
      b.mulSmall(t - k);
      // At least 1, because k starts no lower than the smallest possible count.
      b.divSmall(T - F - t + k + 1);
    }
  }
  const BigUint all = binomial(T, t);
  long eN = 0, eD = 0;
  const long double mN = sum.mantissa(eN), mD = all.mantissa(eD);
  // Only the difference of the exponents is applied. C(50000, 10000) has more than ten thousand
  // digits, but the ratio of the two numbers is an ordinary probability.
  return std::ldexp(mN / mD, static_cast<int>(eN - eD));
}

// ln of the tail in long double log space: terms from lgammal, summed with
// their largest term factored out.
long double logSpaceTail(double T, double t, double F, double f, bool upper) {
  auto lnC = [](long double n, long double k) {
    return std::lgamma(n + 1.0L) - std::lgamma(k + 1.0L) - std::lgamma(n - k + 1.0L);
  };
  const long double lnAll = lnC(T, t);
  auto lnTerm = [&](long double k) { return lnC(F, k) + lnC(T - F, t - k) - lnAll; };
  const long double lo = std::max(0.0, t - (T - F)), hi = std::min(F, t);
  // The sum walks from f away from the expected value, so the term at f is the largest. Dividing
  // by it makes the first summand 1 and keeps exp() in range even when the tail itself is far
  // below it.
  const long double first = lnTerm(f);
  long double sum = 0.0L;
  for (long double k = f; upper ? k <= hi : k >= lo; k += upper ? 1.0L : -1.0L) {
    const long double rel = std::exp(lnTerm(k) - first);
    sum += rel;
    // The terms keep shrinking along the walk, so once one is this small against the sum the rest
    // no longer matters.
    if (rel < 1e-21L * sum) break;
  }
  return first + std::log(sum);
}

// An urn of T words of which F are the word studied; t are drawn and f of these are that word. The
// expected count is F * t / T, which is 1 for the first case below.
struct SpecCase {
  double T, t, F, f;
  char sign;
  double prob;  // expected value to 5 significant digits (0 when none)
  SpecLabel label;
};

// The figures of the computation's definition.
const SpecCase definedCases[] = {
    {1000, 100, 10, 5, '>', 0.0015214, SpecLabel::positive},
    {1000, 100, 10, 0, '<', 0.34693, SpecLabel::none},
    {1000, 100, 10, 1, '=', 0.0, SpecLabel::none},
    {20000, 5000, 40, 2, '<', 0.0010072, SpecLabel::negative},
    {20000, 5000, 40, 18, '>', 0.0046131, SpecLabel::positive},
    {50000, 10000, 300, 90, '>', 2.3356e-5, SpecLabel::positive},
    {50000, 10000, 300, 40, '<', 0.0016260, SpecLabel::negative},
    {100, 25, 10, 3, '=', 0.0, SpecLabel::none},  // E = 2.5 rounds to 3
};

TEST(SpecCompute, DefinedCasesMatchTheirFiguresAndTheExactTail) {
  for (const auto& c : definedCases) {
    SCOPED_TRACE(::testing::Message() << "T=" << c.T << " t=" << c.t << " F=" << c.F << " f=" << c.f);
    const SpecPart r = Spec_Compute(c.T, c.t, c.F, c.f);
    EXPECT_EQ(r.specSign, c.sign);
    EXPECT_EQ(r.specLabel, c.label);
    EXPECT_DOUBLE_EQ(r.expectedFreq, c.F * c.t / c.T);
    // With f at the rounded expected count no tail is computed and the probability stays 0, so the
    // ratios below would have nothing to compare.
    if (c.sign == '=') {
      EXPECT_EQ(r.specProb, 0.0);
      continue;
    }
    EXPECT_NEAR(r.specProb / c.prob, 1.0, 5e-5);
    const long double exact = exactTail(static_cast<std::uint32_t>(c.T), static_cast<std::uint32_t>(c.t),
                                        static_cast<std::uint32_t>(c.F), static_cast<std::uint32_t>(c.f),
                                        c.sign == '>');
    EXPECT_NEAR(static_cast<double>(r.specProb / exact), 1.0, 1e-12);
  }
}

// Each urn is T, t, F, and f runs over every count that can occur, so none of them may be reported
// as outside the model.
TEST(SpecCompute, EveryObservationOfSmallUrnsAgreesWithExactArithmetic) {
  const std::uint32_t urns[][3] = {{12, 5, 4}, {40, 13, 9}, {60, 30, 30}, {97, 3, 50}, {150, 70, 23}, {200, 190, 180}};
  for (const auto& u : urns) {
    const std::uint32_t T = u[0], t = u[1], F = u[2];
    const std::uint32_t lo = t > T - F ? t - (T - F) : 0, hi = std::min(F, t);
    for (std::uint32_t f = lo; f <= hi; ++f) {
      SCOPED_TRACE(::testing::Message() << "T=" << T << " t=" << t << " F=" << F << " f=" << f);
      const SpecPart r = Spec_Compute(T, t, F, f);
      if (r.specSign == '=') continue;
      ASSERT_FALSE(r.outsideModel);
      const long double exact = exactTail(T, t, F, f, r.specSign == '>');
      // Below the cut the probability is given as 0, while lnTail must still carry the true
      // logarithm, which is checked in both cases.
      if (std::log(static_cast<double>(exact)) < specUnderflowCut) {
        EXPECT_EQ(r.specProb, 0.0);
      } else {
        EXPECT_NEAR(static_cast<double>(r.specProb / exact), 1.0, 1e-12);
      }
      EXPECT_NEAR(r.lnTail, static_cast<double>(std::log(exact)), 1e-11 * std::max(1.0, -r.lnTail));
    }
  }
}

TEST(SpecCompute, SingleTermTailWhenFEqualsTheWholeWord) {
  // With f = F = 4 no higher count is possible, so the upper tail is the single term X = 4.
  const SpecPart r = Spec_Compute(1000, 100, 4, 4);
  EXPECT_EQ(r.specSign, '>');
  const long double exact = exactTail(1000, 100, 4, 4, true);
  EXPECT_NEAR(static_cast<double>(r.specProb / exact), 1.0, 1e-13);
  // P(X = 4) = C(100,4) / C(1000,4)
  EXPECT_NEAR(r.specProb, (100.0 * 99 * 98 * 97) / (1000.0 * 999 * 998 * 997), 1e-18);
}

TEST(SpecCompute, LargeCorporaAgreeWithTheLogSpaceTail) {
  struct Large { double T, t, F, f; };
  const Large cases[] = {
      {1e8, 1e7, 5e4, 5400},          // a few sigma above E = 5000
      {1e8, 1e7, 5e4, 4600},          // a few sigma below
      {1e8, 5e7, 1e6, 490000},        // 20 sigma: ln P about -200, below the display cut
      {1e8, 5e7, 1e6, 400000},        // 200 sigma: far below the double range
      {1e8, 8.3e6, 32767, 2800},
      {3e7, 1e6, 2e6, 70000},         // 2e6 occurrences of one word
      {1e8, 1e8 - 10, 500, 490},      // a part that is nearly the whole corpus
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "T=" << c.T << " t=" << c.t << " F=" << c.F << " f=" << c.f);
    const SpecPart r = Spec_Compute(c.T, c.t, c.F, c.f);
    ASSERT_NE(r.specSign, '=');
    const double ref = static_cast<double>(logSpaceTail(c.T, c.t, c.F, c.f, r.specSign == '>'));
    // The reference itself carries about 1e-9 of absolute error (lgammal of 1e8).
    EXPECT_NEAR(r.lnTail, ref, 2e-8 * std::max(1.0, -ref));
    EXPECT_TRUE(std::isfinite(r.lnTail));
    // Under the cut specProb is 0 by design and only the logarithm can be compared.
    if (ref > specUnderflowCut) {
      EXPECT_NEAR(r.specProb / std::exp(ref), 1.0, 1e-7);
    }
  }
}

TEST(SpecCompute, FirstProbabilityBelowTheCutGivesZeroAndTheLabel) {
  const SpecPart r = Spec_Compute(100000, 50000, 1000, 0);  // ln P = about 1000 ln 0.5
  EXPECT_EQ(r.specSign, '<');
  // A value near e^-693 would still fit a double, so this zero comes from the cut and not from
  // underflow.
  EXPECT_EQ(r.specProb, 0.0);
  EXPECT_EQ(r.specLabel, SpecLabel::negative);
  EXPECT_NEAR(r.lnTail, static_cast<double>(logSpaceTail(100000, 50000, 1000, 0, false)), 1e-9);
  EXPECT_FALSE(r.outsideModel);
}

TEST(SpecCompute, ValuesOutsideTheModelGiveADefinedResult) {
  // The sign still follows from f against the expected count: T = 100, t = 90, F = 50 expects 45,
  // so 30 gives '<'. An impossible observation gets probability 0, a logarithm of minus infinity
  // and a label; the empty corpus with nothing observed is an ordinary '='.
  struct Outside { double T, t, F, f; char sign; bool outside; };
  const Outside cases[] = {
      {100, 90, 50, 30, '<', true},    // F - f = 20 > T - t = 10
      {1e6, 999000, 500000, 1, '<', true},  // exp would overflow in the plain formula
      {0, 0, 0, 0, '=', false},        // empty corpus, nothing observed
      {0, 0, 0, 2, '>', true},         // empty corpus
      {100, 10, 5, 7, '>', true},      // f > F
      {100, 10, 50, 12, '>', true},    // f > t
      {10, 20, 5, 1, '<', true},       // t > T
      {10, 5, 12, 9, '>', true},       // F > T
      {100, 10, 5, -1, '<', true},     // negative count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "T=" << c.T << " t=" << c.t << " F=" << c.F << " f=" << c.f);
    const SpecPart r = Spec_Compute(c.T, c.t, c.F, c.f);
    EXPECT_EQ(r.specSign, c.sign);
    EXPECT_EQ(r.outsideModel, c.outside);
    EXPECT_TRUE(std::isfinite(r.expectedFreq));
    EXPECT_EQ(r.specProb, 0.0);
    if (c.outside) {
      EXPECT_EQ(r.lnTail, -std::numeric_limits<double>::infinity());
      EXPECT_NE(r.specLabel, SpecLabel::none);
    }
  }
}

TEST(SpecCompute, LevelDecidesTheLabel) {
  // P(X >= 5) = 0.0015214 for T = 1000, t = 100, F = 10.
  EXPECT_EQ(Spec_Compute(1000, 100, 10, 5, 0.01).specLabel, SpecLabel::positive);
  EXPECT_EQ(Spec_Compute(1000, 100, 10, 5, 0.001).specLabel, SpecLabel::none);
  // P(X <= 0) is 0.34693 here: no label at the default level, but under 0.5 and so negative.
  EXPECT_EQ(Spec_Compute(1000, 100, 10, 0, 0.5).specLabel, SpecLabel::negative);
}

TEST(SpecLnFact, ExactSumUpToOneHundredThenStirling) {
  double sum = 0.0;
  for (int k = 1; k <= 100; ++k) sum += std::log(static_cast<double>(k));
  EXPECT_DOUBLE_EQ(Spec_LnFact(100), sum);
  const double n = 101;
  // 101 is the first value taken from Stirling's formula with its 1 / (12n) term;
  // 6.283185307179586 is 2 pi.
  EXPECT_DOUBLE_EQ(Spec_LnFact(101), n * std::log(n) - n + std::log(6.283185307179586 * n) / 2 + 1 / (12 * n));
  EXPECT_EQ(Spec_LnFact(0), 0.0);
  // Arguments below 1 give 0 as well, where the logarithm in the formula would be of no use.
  EXPECT_EQ(Spec_LnFact(0.5), 0.0);
  EXPECT_EQ(Spec_LnFact(1), 0.0);
  EXPECT_NEAR(Spec_LnFact(1e6) / std::lgamma(1e6 + 1), 1.0, 1e-15);
}

// Signs and probabilities have one slot per part, counted from 1, whereas expectedFreq and
// specLabel hold only the part computed last. Part 1 expects 10 * 100 / 1000 = 1 and part 2
// expects 9, so the same count of 5 lies above one and below the other.
TEST(SpecComputePart, FillsThePartSlotAndTheLastPartValues) {
  SpecResults results;
  SpecCounts counts;
  counts.corpusTotal = 1000;
  counts.partSize[1] = 100;
  counts.partSize[2] = 900;
  counts.partFreq[1] = 5;
  counts.partFreq[2] = 5;
  counts.total = 10;
  Spec_ComputePart(results, counts, 1);
  EXPECT_EQ(results.specSign[1], '>');
  EXPECT_NEAR(results.specProb[1], 0.0015214, 1e-7);
  EXPECT_DOUBLE_EQ(results.expectedFreq, 1.0);
  EXPECT_STREQ(Spec_LabelText(results.specLabel), "positive");
  Spec_ComputePart(results, counts, 2);
  EXPECT_EQ(results.specSign[2], '<');
  EXPECT_DOUBLE_EQ(results.expectedFreq, 9.0);
  EXPECT_EQ(results.specSign[1], '>');  // part 1 kept
  // Byte 0x82 is the accented e of code page 437; the g that follows is no hex digit and so ends
  // the escape.
  EXPECT_STREQ(Spec_LabelText(results.specLabel), "n\x82gative");
  resetSpecResults(results);
  EXPECT_EQ(results.specSign[1], '\0');
  EXPECT_EQ(results.specProb[1], 0.0);
}

TEST(SpecFormatLogProb, WithinAndBeyondTheDoubleRange) {
  struct Fmt { double ln; int digits; const char* text; };
  // The exponent comes from ln / ln 10, without ever forming the probability: -10000 gives
  // -4342.9448, thus 10^0.0552 = 1.1355 with exponent -4343. Rounding may carry into the exponent,
  // as 9.99996E-05 becomes 1.0000E-04 with four decimals. Minus infinity is written as zero.
  const Fmt cases[] = {
      {std::log(0.0012345), 4, "1.2345E-03"},
      {std::log(0.0015214219), 1, "1.5E-03"},
      {std::log(0.34692771), 4, "3.4693E-01"},
      {std::log(9.99996e-5), 4, "1.0000E-04"},
      {0.0, 4, "1.0000E+00"},
      {-10000.0, 4, "1.1355E-4343"},
      {std::log(9.999999) - 1000 * std::log(10.0), 4, "1.0000E-999"},
      {-std::numeric_limits<double>::infinity(), 4, "0.0000E+00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Spec_FormatLogProb(c.ln, c.digits), c.text) << c.ln;
}

}  // namespace
