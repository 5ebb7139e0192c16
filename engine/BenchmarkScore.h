#pragma once

// Turns a finished benchmark into its score: seven points per transform per second, summed over
// every worker, provided each worker's forward/inverse round trip comes back within tolerance.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace kalvo {

class FFTrun;

inline constexpr double kFailedBenchmark = -1;

// Goes through the workers from the last to the first (descending processor order), verifies
// and rates each benchmark worker, writes "Thread N completed 150 Complex/d16 FFT-s by R FT/s"
// for each through `addResultLine`, and frees every worker (`workers` ends empty). Returns the
// total: 0 when there was no benchmark worker, kFailedBenchmark as soon as a round trip fails
// (later workers are then neither verified nor counted).
// `verify` is the round trip; tests replace it.
double ScoreBenchmark(std::vector<std::unique_ptr<FFTrun>>& workers,
                      const std::function<void(const QString&)>& addResultLine,
                      const std::function<bool(FFTrun&)>& verify = {});

// Nearest integer, halves to even (2.5 → 2, 3.5 → 4).
long long RoundHalfEven(double value);

}  // namespace kalvo
