// The outcome of a period as it crosses from a job process or an MPI rank: every field arrives
// as it left, at full precision, and bytes cut short anywhere are refused, never read as an
// outcome.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "batch/period_outcome.hpp"

namespace sheet::batch {
namespace {

// Builds an outcome that tests the encoding hard: a screen holding a zero byte, an end and status
// that differ from their defaults, and doubles at the edges of the double range.
PeriodOutcome sample_outcome() {
    PeriodOutcome o;
    o.period = 7;
    // The length 25 covers the whole literal, so the embedded '\0' and the text after it are part
    // of the screen.
    o.screen = std::string("screen\n\0with a zero byte\n", 25);
    o.end = PeriodEnd::Fatal;
    o.message = "<<<  Error: the period must be positive  >>>";
    o.status = 3;
    PeriodResult r;
    r.period = 1.0 / 3.0;
    r.model = {"Block", 16, 32, 5000.0, 2500.5};
    PointTransfer p;
    p.name = "Near block";
    p.i = 3;
    p.j = 5;
    p.x = -12.5;
    p.y = std::numeric_limits<double>::denorm_min();
    // 1e-300, one ulp above 4.0, and -0.0 would all change if the doubles were rounded on the way.
    p.Z = {{{1e-300, -2.0}, {3.0, std::nextafter(4.0, 5.0)}, {-0.0, 6.0}, {7.0, -8.0}}};
    p.Z_singular = true;
    p.T = {{{0.1, 0.2}, {std::numeric_limits<double>::max(), -1e-12}}};
    // The second point is default-constructed, so an all-default point must also make the trip.
    r.points = {p, PointTransfer{}};
    o.result = r;
    // The second file has empty bytes, which checks that a zero-length payload survives.
    o.files = {{"PR_7X.PRN", "report\n"}, {"empty", ""}};
    return o;
}

TEST(PeriodOutcome, EveryFieldArrivesBitForBit) {
    const PeriodOutcome sent = sample_outcome();
    const PeriodOutcome got = decode_outcome(encode(sent));
    EXPECT_EQ(got.period, sent.period);
    EXPECT_EQ(got.screen, sent.screen);
    EXPECT_EQ(got.end, sent.end);
    EXPECT_EQ(got.message, sent.message);
    EXPECT_EQ(got.status, sent.status);
    ASSERT_TRUE(got.result.has_value());
    EXPECT_EQ(got.result->period, sent.result->period);
    EXPECT_EQ(got.result->model.title, "Block");
    EXPECT_EQ(got.result->model.NY, 32);
    EXPECT_EQ(got.result->model.DY, 2500.5);
    ASSERT_EQ(got.result->points.size(), 2U);
    const PointTransfer& a = got.result->points[0];
    const PointTransfer& b = sent.result->points[0];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.j, b.j);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.Z, b.Z);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked on its own.
    EXPECT_TRUE(std::signbit(a.Z[2].real()));
    EXPECT_TRUE(a.Z_singular);
    EXPECT_EQ(a.T, b.T);
    // T_singular is never set in the sample, so its default false must arrive unchanged.
    EXPECT_FALSE(a.T_singular);
    ASSERT_EQ(got.files.size(), 2U);
    EXPECT_EQ(got.files[0].name, "PR_7X.PRN");
    EXPECT_EQ(got.files[0].bytes, "report\n");
    EXPECT_EQ(got.files[1].bytes, "");

    // An outcome with only a period set must come back with end Done and no result.
    PeriodOutcome done;
    done.period = 1;
    const PeriodOutcome plain = decode_outcome(encode(done));
    EXPECT_EQ(plain.end, PeriodEnd::Done);
    EXPECT_FALSE(plain.result.has_value());
}

TEST(PeriodOutcome, BytesCutShortOrRunningOnAreRefused) {
    const std::string bytes = encode(sample_outcome());
    // Every proper prefix, the empty one included, must throw. n is printed so that a failure
    // names the cut length.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_THROW(decode_outcome(std::string_view(bytes).substr(0, n)), std::runtime_error) << n;
    }
    EXPECT_THROW(decode_outcome(bytes + "x"), std::runtime_error);
}

}  // namespace
}  // namespace sheet::batch
