// Values of a modelling run that several steps are handed: what the set-up phase computes, and
// the report the steps print to.
#pragma once
#include <array>
#include <cstdint>
#include <ostream>

#include "common/char_map.hpp"
#include "common/print_stream.hpp"
#include "engine/hankel/normal_response.hpp"

namespace sheet::engine {

// What the set-up phase computes and the header record keeps for a restarted run.
struct SetUpValues {
    float S0 = 0.0f;     // reference conductance
    float RATIO = 0.0f;  // Smax / Smin
    hankel::NormalResponse normal;
    std::array<std::int32_t, 3> fft_scratch{};  // the FFT scratch sizes s1, s2, s3
    std::array<float, 2> test_values{};         // test amplitude A0 and radius a (test mode)
};

// The report of a run: the screen, a print file or the discarding sink, and the window of its
// maps (width 40, all rows; the screen window when the report is the screen).
struct Report {
    explicit Report(std::ostream& screen) : print(screen) {}
    PrintStream print;
    MapWindow window;
};

}  // namespace sheet::engine
