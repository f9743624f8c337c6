// The engine core's operator refuses a model or a period that breaks a rule before its kernel
// step. Linked into the core's own test program, it makes sure the operator and the numerical
// libraries under it need no console, edit list or file.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core_models.hpp"
#include "engine/core/error.hpp"
#include "engine/core/operator.hpp"
#include "engine/fft/spectrum_store.hpp"

namespace sheet::core {
namespace {

// A 16 x 32 grid of 10 S over a 0.01 S/m half-space.
Model small_model() { return testing::uniform_model(16, 32, 10.0f, {0.0, {}, {0.01}}); }

// The message with which making an operator of `m` at `period` fails, or "" when it does not.
std::string refusal(const Model& m, float period) {
    try {
        const Operator op(m, period);
    } catch (const Error& e) {
        return e.message();
    }
    return "";
}

TEST(CoreOperator, RefusesABrokenModelOrPeriodWithTheProgramsMessage) {
    Model below = small_model();
    below.receiver_level = 5.0f;
    EXPECT_EQ(refusal(below, 100.0f), "<<<  Wrong  ZRecv   value  >>>");
    EXPECT_EQ(refusal(small_model(), 0.0f), "<<<  Error: the period must be positive  >>>");
}

// The spectrum of unit JSxx: real parts, then imaginary parts.
std::vector<float> first_spectrum(const Operator& op) {
    const std::size_t n = 4 * op.grid().cells();
    std::vector<float> values(2 * n);
    op.read_spectrum(fft::unit::JSxx, std::span(values).first(n), std::span(values).last(n));
    return values;
}

// FFTW's planner is not safe on several threads at once; operators made side by side (as an
// inversion makes one per period) must neither crash nor differ from one made alone.
TEST(CoreOperator, OperatorsMadeOnSeveralThreadsAtOnceEqualOneMadeAlone) {
    const Model m = small_model();
    const std::vector<float> alone = first_spectrum(Operator(m, 100.0f));
    std::vector<std::vector<float>> side_by_side(4);
    std::vector<std::thread> makers;
    for (auto& spectrum : side_by_side)
        makers.emplace_back([&m, &spectrum] {
            for (int k = 0; k < 3; ++k) spectrum = first_spectrum(Operator(m, 100.0f));
        });
    for (auto& t : makers) t.join();
    for (const auto& spectrum : side_by_side) EXPECT_EQ(spectrum, alone);
}

}  // namespace
}  // namespace sheet::core
