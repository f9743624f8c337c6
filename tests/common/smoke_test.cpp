/*
 * A FatalError hands back the message and status it was built with.
 */
#include <gtest/gtest.h>

#include "common/errors.hpp"

TEST(FatalError, CarriesMessageAndStatus) {
    sheet::FatalError e("<<<  msg  >>>", 3);
    EXPECT_EQ(e.message(), "<<<  msg  >>>");
    EXPECT_EQ(e.status(), 3);
}
