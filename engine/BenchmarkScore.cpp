/*
 * Rates each finished benchmark worker as transforms per second, taken from its elapsed
 * milliseconds, and adds seven points per unit of rate to a running total. Workers are freed from
 * the back of the list as they are scored.
 */
#include "engine/BenchmarkScore.h"

#include <cmath>

#include "engine/FFTrun.h"
#include "platform/UserLocale.h"

namespace kalvo {

namespace {
constexpr double kPointsPerTransformPerSecond = 7;
// 150 transforms × 1000 ms per second.
constexpr Extended kTransformMilliseconds = FFTrun::kBenchmarkPasses * 1000.0L;
}  // namespace

double ScoreBenchmark(std::vector<std::unique_ptr<FFTrun>>& workers,
                      const std::function<void(const QString&)>& addResultLine,
                      const std::function<bool(FFTrun&)>& verify) {
    double total = 0;
    while (!workers.empty()) {
        FFTrun& worker = *workers.back();
        // Workers that did not run the benchmark, and every worker after a failed round trip, are
        // freed without being rated.
        if (worker.Benchmark() && total != kFailedBenchmark) {
            if (verify ? verify(worker) : worker.VerifyRoundTrip(false)) {
                // E.g. 3000 ms gives 150000/3000 = 50 FT/s, which adds 350 points.
                const double rate =
                    static_cast<double>(kTransformMilliseconds / worker.ElapsedMs());
                addResultLine(QStringLiteral("Thread %1 completed 150 Complex/d16 FFT-s by %2 FT/s")
                                  .arg(worker.ThreadNumber())
                                  .arg(platform::FormatNumber(rate, 1)));
                total += rate * kPointsPerTransformPerSecond;
            } else {
                total = kFailedBenchmark;
            }
        }
        workers.pop_back();
    }
    return total;
}

long long RoundHalfEven(double value) {
    // The default rounding mode of the processor is to nearest, ties to even.
    return std::llrint(value);
}

}  // namespace kalvo
