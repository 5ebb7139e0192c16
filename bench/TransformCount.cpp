// Runs `count` level-16 transforms after building the table (argument, default 0), so that
// the difference of two runs under callgrind is the cost of the transforms alone.

#include <cstdlib>
#include <vector>

#include "fft/FFT.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 0;
    std::vector<kalvo::TComplex> input(65536, kalvo::TComplex{0.25L, 0.5L}), output(65536);
    kalvo::BuildTwiddleTable(16);
    for (int i = 0; i < count; ++i) {
        kalvo::ForwardFFT(16, input.data(), output.data(), true);
    }
    return output[1].re > 1 ? 1 : 0;
}
