#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

#include "engine/fft/transpose.hpp"

namespace sheet::fft {
namespace {

struct Shape {
    std::size_t m, n;
};

// Rows, columns, squares, and rectangles whose permutations have many cycles of different lengths.
const Shape kShapes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 3}, {2, 5}, {6, 4}, {12, 8}, {32, 16}, {13, 17}, {64, 2}};

// Element (r, c) of an M × N array holds the value r + c·M (its position), so a transposed
// array must hold, at position c + r·N, the value r + c·M.
void expect_transposed(const std::vector<float>& t, Shape s) {
    for (std::size_t r = 0; r < s.m; ++r)
        for (std::size_t c = 0; c < s.n; ++c)
            ASSERT_EQ(t[c + r * s.n], static_cast<float>(r + c * s.m))
                << s.m << " x " << s.n << " at (" << r << ", " << c << ")";
}

std::vector<float> positions(Shape s) {
    std::vector<float> a(s.m * s.n);
    std::iota(a.begin(), a.end(), 0.0f);
    return a;
}

TEST(Transpose, InPlaceMovesEveryElementToItsTransposedPosition) {
    for (const Shape s : kShapes) {
        auto a = positions(s);
        transpose_in_place(a, s.m, s.n);
        expect_transposed(a, s);
    }
}

TEST(Transpose, IntoSecondArrayGivesTheSameResult) {
    for (const Shape s : kShapes) {
        const auto a = positions(s);
        std::vector<float> t(a.size(), -1.0f);
        transpose_into(a, s.m, s.n, t);
        expect_transposed(t, s);
    }
}

TEST(Transpose, TwiceRestoresTheArray) {
    const Shape s{6, 10};
    auto a = positions(s);
    transpose_in_place(a, s.m, s.n);
    transpose_in_place(a, s.n, s.m);
    EXPECT_EQ(a, positions(s));
}

TEST(Transpose, RejectsAnArrayOfTheWrongSize) {
    std::vector<float> a(11);
    EXPECT_THROW(transpose_in_place(a, 3, 4), std::invalid_argument);
    std::vector<float> t(12);
    EXPECT_THROW(transpose_into(a, 3, 4, t), std::invalid_argument);
}

}  // namespace
}  // namespace sheet::fft
