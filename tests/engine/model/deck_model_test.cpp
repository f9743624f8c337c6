// The model deck as the core's model: a model written as a deck reads back to the last bit, and a
// deck's region lands where the modelling program places it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/core/error.hpp"
#include "engine/model/deck_model.hpp"

namespace sheet::engine {
namespace {

// NX and NY are forwarded to read_deck_model; the round-trip test leaves them 0 and still reads
// back the model's 16 × 32 grid.
DeckModel read_text(const std::string& text, int NX = 0, int NY = 0) {
    std::istringstream in(text);
    TextInput deck(in, "model deck");
    return read_deck_model(deck, NX, NY);
}

// Sizes are compared first so memcmp stays within both buffers; a byte comparison also tells −0
// from +0, which == does not.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Values with every digit of single precision in use, from 1e-3 to 1e8 S.
core::Model awkward_model() {
    core::Model m;
    m.grid = {16, 32, 1000.0f / 3.0f, 2.7182817f};
    // The exponent runs from −3 up to just below 8 across the 512 cells, and the division by 3
    // keeps the decimal digits from being round.
    for (std::size_t k = 0; k < m.grid.cells(); ++k)
        m.S.push_back(static_cast<float>(std::pow(10.0, -3.0 + 11.0 * static_cast<double>(k) / m.grid.cells())) /
                      3.0f);
    m.Snorm = 1.0f / 7.0f;
    // Sn is uniform at Snorm, because a varying Sn is refused by deck_text, as the next test
    // shows.
    m.Sn.assign(m.grid.cells(), m.Snorm);
    m.earth = {0.25, {1234.5678901234567, 1e-3}, {0.1 / 3.0, 1e-8, 7e7}};
    m.receiver_level = -12.345678f;
    return m;
}

TEST(DeckModel, AModelWrittenAsADeckReadsBackToTheLastBit) {
    const core::Model m = awkward_model();
    const DeckModel back = read_text(deck_text(m, "Awkward values"));
    EXPECT_EQ(back.title, "Awkward values");
    EXPECT_EQ(back.model.grid.NX, 16);
    EXPECT_EQ(back.model.grid.NY, 32);
    EXPECT_EQ(back.model.grid.DX, m.grid.DX);
    EXPECT_EQ(back.model.grid.DY, m.grid.DY);
    EXPECT_TRUE(same_bits(back.model.S, m.S));
    EXPECT_TRUE(same_bits(back.model.Sn, m.Sn));
    EXPECT_EQ(back.model.Snorm, m.Snorm);
    EXPECT_EQ(back.model.earth.gap, m.earth.gap);
    EXPECT_EQ(back.model.earth.thickness, m.earth.thickness);
    EXPECT_EQ(back.model.earth.conductivity, m.earth.conductivity);
    EXPECT_EQ(back.model.receiver_level, m.receiver_level);
    EXPECT_TRUE(back.electric_dipoles.empty() && back.magnetic_dipoles.empty());
}

TEST(DeckModel, RefusesAModelNoDeckCanHold) {
    core::Model varying = awkward_model();
    // Doubling one cell makes Sn non-uniform, and S = 2e8 lies above the 1e8 S that the awkward
    // model stays within.
    varying.Sn[5] *= 2.0f;
    EXPECT_THROW(deck_text(varying, ""), core::Error);
    core::Model too_conductive = awkward_model();
    too_conductive.S[7] = 2e8f;
    EXPECT_THROW(deck_text(too_conductive, ""), core::Error);
}

TEST(DeckModel, PlacesTheRegionAndTheDipolesInTheGridAsTheProgramDoes) {
    const std::string deck =
        "Two dipoles\n&GEN_DESCRIPTION\n ILN=2, JLN=3, DX=10., DY=20.\n&END\n"
        "&EMBED_STRUCTURE\n NLAYER=1, SIGMA=0., 0.5\n&END\n"
        "&INHOM_COND_LAYER\n IND_IN=1, SMLT=2., SNRM=5., SMIN=1., SMAX=100., NS_DPL=2, AJSMLT=3.,\n"
        " IS_DPL=1, 2, JS_DPL=3, 1, RE_PX=1., 0., AI_PY=0., 2.\n&END\n"
        " 1. 2. 3.\n 4. 500. 0.5\n";
    const DeckModel d = read_text(deck, 16, 32);
    // The region starts at cell ((16 - 2)/2 + 1, (32 - 3)/2 + 1) = (8, 15); values SMLT*clip(v).
    const auto S = [&](int i, int j) { return d.model.S[static_cast<std::size_t>(i - 1) * 32 + (j - 1)]; };
    // Values are placed with j fastest (IND_IN = 1): 3 lands at (8, 17) as 6, 500 is clipped to
    // SMAX and becomes 200, and 0.5 is raised to SMIN and becomes 2.
    EXPECT_EQ(S(8, 15), 2.0f);
    EXPECT_EQ(S(8, 17), 6.0f);
    EXPECT_EQ(S(9, 16), 200.0f);
    EXPECT_EQ(S(9, 17), 2.0f);
    // Outside the region the cell gets SMLT·SNRM = 10, the same value as Snorm.
    EXPECT_EQ(S(7, 15), 10.0f);
    EXPECT_EQ(d.model.Snorm, 10.0f);
    ASSERT_EQ(d.electric_dipoles.size(), 2u);
    // Dipole indices count from the region's first cell: IS_DPL = 1, JS_DPL = 3 gives (8, 15 + 2)
    // = (8, 17); the moments are AJSMLT times RE_PX, real, and times AI_PY, imaginary.
    EXPECT_EQ(d.electric_dipoles[0].i, 8);
    EXPECT_EQ(d.electric_dipoles[0].j, 17);
    EXPECT_EQ(d.electric_dipoles[0].Px, std::complex<float>(3.0f, 0.0f));
    EXPECT_EQ(d.electric_dipoles[1].Py, std::complex<float>(0.0f, 6.0f));
    EXPECT_TRUE(d.magnetic_dipoles.empty());
}

}  // namespace
}  // namespace sheet::engine
