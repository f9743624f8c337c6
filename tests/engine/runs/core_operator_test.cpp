// The engine core's operator holds the kernel spectra that the modelling program writes to its
// kernel file for the same model and period, to the last bit with the same thread count.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/operator.hpp"
#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

// The golden run's deck (golden/block16.dat) as the core's model: a 16 x 32 grid of 5 km cells,
// the reference 10 S, over 20 km of 0.002 S/m and 80 km of 0.05 S/m on 0.5 S/m. The kernels do not
// depend on S.
core::Model block16_model() {
    core::Model m;
    m.grid = {16, 32, 5000.0f, 5000.0f};
    m.S.assign(m.grid.cells(), 10.0f);
    m.Sn.assign(m.grid.cells(), 10.0f);
    m.Snorm = 10.0f;
    m.earth = {0.0, {20000.0, 80000.0}, {0.002, 0.05, 0.5}};
    return m;
}

std::vector<float> file_words(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> w(bytes.size() / 4);
    std::memcpy(w.data(), bytes.data(), w.size() * 4);
    return w;
}

class CoreOperator : public SpineTest {};

TEST_F(CoreOperator, HoldsTheSpectraOfTheProgramsKernelFileBitForBit) {
    std::ifstream deck(fs::path(SUITE_TEST_DATA) / "engine/runs/golden/block16.dat");
    put_file("block32.dat", std::string{std::istreambuf_iterator<char>(deck), std::istreambuf_iterator<char>()});
    std::ifstream answers(fs::path(SUITE_TEST_DATA) / "engine/runs/golden/block16_x.ans");
    const RunResult r =
        run_program(std::string{std::istreambuf_iterator<char>(answers), {}}, "sheetmodel", {{"SHEET_THREADS", "1"}});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::vector<float> kernel_file = file_words(dir_ / "block16.wkg");

    const core::Operator op(block16_model(), 100.0f, 1);
    const std::size_t NXY = 16 * 32, NTOT = 4 * NXY;  // a doubled-grid array: 4 units of real, 4 of imaginary parts
    for (int first : {34, 42, 50, 66, 74, 82, 90, 98}) {
        std::vector<float> re(NTOT), im(NTOT);
        op.read_spectrum(first, re, im);
        const std::size_t at = static_cast<std::size_t>(first - 1) * NXY;
        ASSERT_GE(kernel_file.size(), at + 2 * NTOT) << "unit " << first;
        EXPECT_EQ(std::memcmp(re.data(), &kernel_file[at], NTOT * 4), 0) << "real parts from unit " << first;
        EXPECT_EQ(std::memcmp(im.data(), &kernel_file[at + NTOT], NTOT * 4), 0)
            << "imaginary parts from unit " << first;
    }
}

}  // namespace
}  // namespace sheet::engine::testing
