// Transforms per second of the kernel on one core, and of FFTW's long-double transform doing
// the same job as the reference.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <vector>

#include "engine/RandomGenerator.h"
#include "fft/FFT.h"

namespace {

// Both benchmarks transform 2^16 = 65536 points, so their FT/s counters compare directly.
constexpr int kLevel = 16;
constexpr int kSize = 1 << kLevel;

void BM_ForwardFFT16(benchmark::State& state) {
    std::vector<kalvo::TComplex> input(kSize), output(kSize);
    kalvo::RandomGenerator(12345).Fill(input.data(), kSize);
    // Running one transform before the timed loop keeps the table's construction out of every
    // measured iteration.
    kalvo::ForwardFFT(kLevel, input.data(), output.data(), true);  // builds the table
    for (auto _ : state) {
        kalvo::ForwardFFT(kLevel, input.data(), output.data(), true);
        // DoNotOptimize and ClobberMemory stop the compiler from dropping or reordering the output
        // writes, which would otherwise make the loop look faster than the transform.
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    // kIsRate divides the iteration count by the elapsed time, which gives transforms per second.
    state.counters["FT/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ForwardFFT16)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_FFTWLongDouble16(benchmark::State& state) {
    fftwl_complex* in = fftwl_alloc_complex(kSize);
    fftwl_complex* out = fftwl_alloc_complex(kSize);
    // FFTW_MEASURE tries algorithms on the buffers while planning and may overwrite them, so the
    // input is filled only after the plan exists.
    const fftwl_plan plan = fftwl_plan_dft_1d(kSize, in, out, FFTW_FORWARD, FFTW_MEASURE);
    // This uses the same seed as the kernel benchmark, with one draw for the real part and one for
    // the imaginary part of each point.
    kalvo::RandomGenerator generator(12345);
    for (int i = 0; i < kSize; ++i) {
        in[i][0] = generator.Draw();
        in[i][1] = generator.Draw();
    }
    for (auto _ : state) {
        fftwl_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.counters["FT/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    fftwl_destroy_plan(plan);
    fftwl_free(in);
    fftwl_free(out);
}
BENCHMARK(BM_FFTWLongDouble16)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
