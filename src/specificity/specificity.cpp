// Hypergeometric tails for the specificity of a word in a part.
//
// The first probability P(X = f) is computed in logarithms with the
// saddle-point form of binomial probabilities (Stirling remainders and the
// deviance term bd0), which has no cancellation between huge log-factorials:
// it keeps about 14 significant digits for corpora of a hundred million
// occurrences, where a difference of nine log-factorials of size 1e9 would
// keep six. Further terms follow from the ratio of consecutive
// probabilities, summed relative to the first so that the tail never
// underflows; the logarithm of the tail is exact far below the double range.
#include "specificity.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double lnTwoPi = 1.837877066409345483560659472811;
constexpr double negInf = -std::numeric_limits<double>::infinity();

// ln(n!) - ln(sqrt(2 pi n) (n / e)^n), the remainder of Stirling's formula,
// for an integer n >= 1.
double stirlingRemainder(double n) {
  if (n <= 15.0) {
    // Exact in long double: sums of at most 15 logarithms, computed once.
    static const auto table = [] {
      std::array<double, 16> t{};
      long double lnFact = 0.0L;
      for (int k = 1; k <= 15; ++k) {
        lnFact += std::log(static_cast<long double>(k));
        const long double ln = k;
        t[static_cast<std::size_t>(k)] = static_cast<double>(
            lnFact - (ln + 0.5L) * std::log(ln) + ln - 0.5L * static_cast<long double>(lnTwoPi));
      }
      return t;
    }();
    return table[static_cast<std::size_t>(n)];
  }
  constexpr double s0 = 1.0 / 12.0, s1 = 1.0 / 360.0, s2 = 1.0 / 1260.0, s3 = 1.0 / 1680.0,
                   s4 = 1.0 / 1188.0;
  const double nn = n * n;
  if (n > 500.0) return (s0 - s1 / nn) / n;
  if (n > 80.0) return (s0 - (s1 - s2 / nn) / nn) / n;
  if (n > 35.0) return (s0 - (s1 - (s2 - s3 / nn) / nn) / nn) / n;
  return (s0 - (s1 - (s2 - (s3 - s4 / nn) / nn) / nn) / nn) / n;
}

// x ln(x / m) + m - x, computed without cancellation when x is close to m.
double deviance(double x, double m) {
  if (std::fabs(x - m) < 0.1 * (x + m)) {
    double v = (x - m) / (x + m);
    double s = (x - m) * v;
    double ej = 2.0 * x * v;
    v *= v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v;
      const double s1 = s + ej / (2 * j + 1);
      if (s1 == s) return s1;
      s = s1;
    }
    return s;
  }
  return x * std::log(x / m) + m - x;
}

// ln of the binomial probability of x successes in n trials of probability
// p (q = 1 - p, given separately to keep its precision).
double lnBinomial(double x, double n, double p, double q) {
  if (p == 0.0) return x == 0.0 ? 0.0 : negInf;
  if (q == 0.0) return x == n ? 0.0 : negInf;
  if (x < 0.0 || x > n) return negInf;
  if (x == 0.0) {
    if (n == 0.0) return 0.0;
    return p < 0.1 ? -deviance(n, n * q) - n * p : n * std::log(q);
  }
  if (x == n) return q < 0.1 ? -deviance(n, n * p) - n * q : n * std::log(p);
  const double lc = stirlingRemainder(n) - stirlingRemainder(x) - stirlingRemainder(n - x) -
                    deviance(x, n * p) - deviance(n - x, n * q);
  const double lf = lnTwoPi + std::log(x) + std::log1p(-x / n);
  return lc - 0.5 * lf;
}

}  // namespace

double Spec_LnFact(double n) {
  if (n > 100.0) return n * std::log(n) - n + std::log(twoPi * n) / 2.0 + 1.0 / (12.0 * n);
  double sum = 0.0;
  for (double k = 1.0; k <= n; k += 1.0) sum += std::log(k);
  return sum;
}

double Spec_LnHyperProb(double T, double t, double F, double k) {
  if (!(T > 0.0) || t < 0.0 || t > T || F < 0.0 || F > T) return negInf;
  const double rest = T - F;
  if (k < 0.0 || k > F || t - k < 0.0 || t - k > rest) return negInf;
  if (t == 0.0) return k == 0.0 ? 0.0 : negInf;
  // P(X = k) = b(k; F, p) b(t - k; T - F, p) / b(t; T, p) for any p; p = t / T
  // puts every factor near its mode, where it is largest and most accurate.
  const double p = t / T;
  const double q = (T - t) / T;
  return lnBinomial(k, F, p, q) + lnBinomial(t - k, rest, p, q) - lnBinomial(t, T, p, q);
}

SpecPart Spec_Compute(double T, double t, double F, double f, double level) {
  SpecPart r;
  const double E = T > 0.0 ? F * t / T : 0.0;
  r.expectedFreq = E;
  if (std::round(E) == f) return r;  // '=', probability 0, no label

  const bool under = f <= E;
  r.specSign = under ? '<' : '>';
  const bool validUrn = T > 0.0 && t >= 0.0 && t <= T && F >= 0.0 && F <= T;
  const double lnFirst = validUrn ? Spec_LnHyperProb(T, t, F, f) : negInf;
  if (lnFirst == negInf) {
    // P(X = f) = 0: f lies beyond every value X can take on its side of E,
    // so the tail on that side is 0 as well.
    r.outsideModel = true;
    r.lnTail = negInf;
    r.specProb = 0.0;
    r.specLabel = under ? SpecLabel::negative : SpecLabel::positive;
    return r;
  }

  // Terms relative to P(X = f); rescaled if they ever grow very large.
  const double restOut = T - F - t;  // T - F - t + i is the rest of the corpus outside the part
  double term = 1.0, sum = 1.0, lnScale = 0.0;
  auto add = [&](double ratio) {
    term *= ratio;
    if (term == 0.0) return false;
    sum += term;
    if (term > 1e280) {
      lnScale += std::log(term);
      sum /= term;
      term = 1.0;
    }
    // Once the terms decrease and no longer change the sum, the rest of the
    // tail is below the last bit of it.
    return !(ratio < 1.0 && term < sum * 1e-17);
  };
  if (under) {
    for (double i = f; i >= 1.0; i -= 1.0)
      if (!add(i * (restOut + i) / ((F - i + 1.0) * (t - i + 1.0)))) break;
  } else {
    for (double i = f; i <= F - 1.0; i += 1.0)
      if (!add((F - i) * (t - i) / ((i + 1.0) * (restOut + i + 1.0)))) break;
  }
  r.lnTail = std::fmin(0.0, lnFirst + lnScale + std::log(sum));
  r.specProb = lnFirst < specUnderflowCut ? 0.0 : std::exp(r.lnTail);
  if (r.specProb <= level) r.specLabel = under ? SpecLabel::negative : SpecLabel::positive;
  return r;
}

void resetSpecResults(SpecResults& results) { results = SpecResults{}; }

void Spec_ComputePart(SpecResults& results, const SpecCounts& counts, int p, double level) {
  if (p < 1 || p > 12) return;
  const SpecPart r =
      Spec_Compute(counts.corpusTotal, counts.partSize[static_cast<std::size_t>(p)],
                   static_cast<double>(counts.total),
                   static_cast<double>(counts.partFreq[static_cast<std::size_t>(p)]), level);
  results.specSign[static_cast<std::size_t>(p)] = r.specSign;
  results.specProb[static_cast<std::size_t>(p)] = r.specProb;
  results.expectedFreq = r.expectedFreq;
  results.specLabel = r.specLabel;
}

const char* Spec_LabelText(SpecLabel label) {
  switch (label) {
    case SpecLabel::positive: return "positive";
    case SpecLabel::negative: return "n\x82gative";
    case SpecLabel::none: break;
  }
  return "";
}

std::string Spec_FormatLogProb(double lnProb, int digits) {
  if (digits < 0) digits = 0;
  if (digits > 15) digits = 15;
  char buf[64];
  if (lnProb == negInf || std::isnan(lnProb)) {
    std::snprintf(buf, sizeof buf, "%.*fE+00", digits, 0.0);
    return buf;
  }
  if (lnProb > -700.0) {
    std::snprintf(buf, sizeof buf, "%.*E", digits, std::exp(lnProb));
    return buf;
  }
  // Beyond the double range: mantissa and exponent from the decimal logarithm.
  const double log10p = lnProb / std::log(10.0);
  double exponent = std::floor(log10p);
  const double scale = std::pow(10.0, digits);
  double mantissa = std::round(std::pow(10.0, log10p - exponent) * scale);
  if (mantissa >= 10.0 * scale) {
    mantissa /= 10.0;
    exponent += 1.0;
  }
  const double whole = std::floor(mantissa / scale);
  const double frac = mantissa - whole * scale;
  if (digits > 0)
    std::snprintf(buf, sizeof buf, "%.0f.%0*.0fE-%02.0f", whole, digits, frac, -exponent);
  else
    std::snprintf(buf, sizeof buf, "%.0fE-%02.0f", whole, -exponent);
  return buf;
}
