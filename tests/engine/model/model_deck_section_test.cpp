// The deck's section as the engine core's layered earth, layer for layer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/model/model_deck.hpp"

namespace sheet::engine {
namespace {

TEST(ModelDeckSection, BecomesTheLayeredEarthLayerForLayer) {
    ModelDeck d;
    d.NLAYER = 3;
    d.DZ0 = 5.0;
    d.DZ = {5.0, 100.0, 200.0, 999.0};
    d.SIGMA = {0.0, 0.1, 0.2, 0.3, 9.0};
    const core::LayeredEarth earth = layered_earth_of(d);
    EXPECT_EQ(earth.gap, 5.0);
    EXPECT_EQ(earth.thickness, (std::vector{100.0, 200.0}));
    EXPECT_EQ(earth.conductivity, (std::vector{0.1, 0.2, 0.3}));
    d.NLAYER = 23;
    EXPECT_EQ(layered_earth_of(d).NLAYER(), 0);
}

}  // namespace
}  // namespace sheet::engine
