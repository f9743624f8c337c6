// The engine core's operator refuses a model or a period that breaks a rule before its kernel
// step. Linked into the core's own test program, it makes sure the operator and the numerical
// libraries under it need no console, edit list or file.
#include <gtest/gtest.h>

#include <string>

#include "core_models.hpp"
#include "engine/core/error.hpp"
#include "engine/core/operator.hpp"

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

}  // namespace
}  // namespace sheet::core
