// An operator saved to a kernel file and loaded back solves bit for bit as the one made; the
// kernel file sheetmodel writes loads the same way, and a saved operator is a kernel file that
// sheetmodel reuses at step -1. A file made for another model is refused with what differs, and
// a save never destroys the file it would replace when it fails.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "../runs/spine_fixture.hpp"
#include "engine/core/error.hpp"
#include "engine/core/solve.hpp"
#include "engine/files/operator_file.hpp"

namespace sheet::engine::testing {
namespace {

constexpr int kUnits = 105;  // units of a kernel file, each one grid plane

// A block of `block` siemens in the middle of a sheet of `S` siemens, the reference `S`.
core::Model block_model(core::Grid grid, float S, float block, core::LayeredEarth earth, float ZRECV = 0.0f) {
    core::Model m;
    m.grid = grid;
    m.Sn.assign(grid.cells(), S);
    m.S = m.Sn;
    for (int i = grid.NX / 4; i < 3 * grid.NX / 4; ++i)
        for (int j = grid.NY / 4; j < 3 * grid.NY / 4; ++j) m.S[static_cast<std::size_t>(i * grid.NY + j)] = block;
    m.Snorm = S;
    m.earth = std::move(earth);
    m.receiver_level = ZRECV;
    return m;
}

// The golden deck's model: 16 x 32 cells of 5 km, the reference 10 S, over 20 km of 0.002 S/m and
// 80 km of 0.05 S/m on 0.5 S/m.
core::Model golden_model() {
    return block_model({16, 32, 5000.0f, 5000.0f}, 10.0f, 50.0f, {0.0, {20000.0, 80000.0}, {0.002, 0.05, 0.5}});
}

bool same_bits(const core::GridValues& a, const core::GridValues& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

// Every field of two solves, compared bit for bit; the name of the first that differs.
std::string first_difference(const core::Fields& a, const core::Fields& b) {
    const std::pair<const char*, core::GridValues core::Fields::*> arrays[] = {
        {"Ex", &core::Fields::Ex}, {"Ey", &core::Fields::Ey}, {"Hx", &core::Fields::Hx}, {"Hy", &core::Fields::Hy},
        {"Hz", &core::Fields::Hz}, {"Jx", &core::Fields::Jx}, {"Jy", &core::Fields::Jy}};
    for (const auto& [name, field] : arrays)
        if (!same_bits(a.*field, b.*field)) return name;
    if (a.passes != b.passes) return "passes";
    return "";
}

core::Fields solve_x(const core::Operator& op, const core::Model& m) {
    return core::solve(op, m, core::PlaneWave{30.0f}, {1e-6f, 40});
}

std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::Error& e) {
        return e.message();
    }
    return "";
}

class OperatorFile : public SpineTest {
protected:
    std::string bytes_from_unit(const fs::path& file, int unit, const core::Grid& g) const {
        return contents(file).substr(static_cast<std::size_t>(unit - 1) * 4 * g.cells());
    }
};

TEST_F(OperatorFile, LoadedOperatorSolvesAsTheOneMade) {
    struct Case {
        const char* name;
        core::Model model;
        float period;
    };
    const Case cases[] = {
        {"16 x 16 over a half-space", block_model({16, 16, 1000.0f, 1000.0f}, 5.0f, 100.0f, {0.0, {}, {0.01}}), 10.0f},
        {"12 x 20 of 2 x 3 km cells under a gap, receivers above",
         block_model({12, 20, 2000.0f, 3000.0f}, 20.0f, 1.0f, {300.0, {5000.0}, {0.001, 0.1}}, -50.0f), 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::Operator made(c.model, c.period, 2);
        save_operator(made, "op.wkg");
        const core::Operator loaded = load_operator("op.wkg", c.model, c.period, 2);
        EXPECT_EQ(first_difference(solve_x(loaded, c.model), solve_x(made, c.model)), "");
        EXPECT_EQ(loaded.usage().kernel_steps, 0);
        // Saved again, the loaded operator gives the same file.
        save_operator(loaded, "again.wkg");
        EXPECT_TRUE(contents("again.wkg") == contents("op.wkg"));
    }
}

TEST_F(OperatorFile, SheetmodelsKernelFileLoadsAndASavedOneIsReused) {
    std::ifstream deck(fs::path(SUITE_TEST_DATA) / "engine/runs/golden/block16.dat");
    put_file("block32.dat", std::string{std::istreambuf_iterator<char>(deck), {}});
    const auto answers = [](const std::string& work, const std::string& kernel, int NBSTEP) {
        return "16 32\n" + work + "\nblock32.dat\n" + work + "\n" + kernel + "\nintllocl\n" + std::to_string(NBSTEP) +
               "\n1.e-6 40\n100.\nx\n";
    };
    const RunResult made_run = run_program(answers("made", "block16", 0), "sheetmodel", {{"SHEET_THREADS", "1"}});
    ASSERT_EQ(made_run.status, 0) << made_run.screen;

    const core::Model m = golden_model();
    const core::Operator made(m, 100.0f, 1);
    const core::Operator loaded = load_operator("block16.wkg", m, 100.0f, 1);
    EXPECT_EQ(first_difference(solve_x(loaded, m), solve_x(made, m)), "");

    // The saved file differs from the program's only in the units its run keeps the contrast, the
    // initial approximation and the iterates in (1 to 17), which a reusing run writes itself.
    save_operator(made, "saved.wkg");
    ASSERT_EQ(contents("saved.wkg").size(), contents("block16.wkg").size());
    EXPECT_TRUE(bytes_from_unit("saved.wkg", 18, m.grid) == bytes_from_unit("block16.wkg", 18, m.grid));
    EXPECT_EQ(contents("saved.wkg").substr(0, 17 * 4 * m.grid.cells()), std::string(17 * 4 * m.grid.cells(), '\0'));

    const RunResult reused = run_program(answers("reused", "saved", -1), "sheetmodel", {{"SHEET_THREADS", "1"}});
    ASSERT_EQ(reused.status, 0) << reused.screen;
    EXPECT_TRUE(contents("reused.wkf") == contents("made.wkf"));
}

TEST_F(OperatorFile, RefusesAFileMadeForAnotherModel) {
    const core::Model m = block_model({16, 16, 1000.0f, 1000.0f}, 5.0f, 100.0f, {0.0, {2000.0}, {0.01, 0.1}});
    save_operator(core::Operator(m, 10.0f), "op.wkg");
    const std::string prefix = "<<<  The kernel file op.wkg was not made for this model: ";
    struct Case {
        const char* name;
        std::function<void(core::Model&, float&)> change;
        std::string reason;
    };
    const Case cases[] = {
        {"grid", [](core::Model& x, float&) { x = block_model({16, 20, 1000.0f, 1000.0f}, 5.0f, 100.0f, x.earth); },
         "it holds 107936 bytes, where the kernels of a 16 x 20 grid take 134400"},
        {"DX", [](core::Model& x, float&) { x.grid.DX = 1500.0f; }, "its DX differs (1000 in the file, 1500 in this run)"},
        {"DY", [](core::Model& x, float&) { x.grid.DY = 900.0f; }, "its DY differs (1000 in the file, 900 in this run)"},
        {"period", [](core::Model&, float& T) { T = 20.0f; }, "its period differs (10 in the file, 20 in this run)"},
        {"layer", [](core::Model& x, float&) { x.earth.conductivity[1] = 0.2; }, "its layered section differs"},
        {"thickness", [](core::Model& x, float&) { x.earth.thickness[0] = 2500.0; }, "its layered section differs"},
        {"gap", [](core::Model& x, float&) { x.earth.gap = 100.0; }, "its DZ0 differs (0 in the file, 100 in this run)"},
        {"receiver level", [](core::Model& x, float&) { x.receiver_level = -10.0f; },
         "its ZRECV differs (0 in the file, -10 in this run)"},
        {"Snorm", [](core::Model& x, float&) { x.Snorm = 4.0f; },
         "its normal conductance SMLT*SNRM differs (5 in the file, 4 in this run)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Model other = m;
        float T = 10.0f;
        c.change(other, T);
        EXPECT_EQ(message_of([&] { load_operator("op.wkg", other, T); }), prefix + c.reason + "  >>>");
    }
    EXPECT_NO_THROW(load_operator("op.wkg", m, 10.0f));
}

TEST_F(OperatorFile, RefusesAFileItCannotCheck) {
    const core::Model m = block_model({16, 16, 1000.0f, 1000.0f}, 5.0f, 100.0f, {0.0, {}, {0.01}});
    save_operator(core::Operator(m, 10.0f), "op.wkg");
    put_file("unmarked.wkg", contents("op.wkg").substr(0, kUnits * 4 * m.grid.cells()));
    EXPECT_EQ(message_of([&] { load_operator("unmarked.wkg", m, 10.0f); }),
              "<<<  The kernel file unmarked.wkg carries no fingerprint of the model it was made for; it cannot be "
              "checked  >>>");
    EXPECT_EQ(message_of([&] { load_operator("missing.wkg", m, 10.0f); }),
              "<<<  Cannot read the kernel file missing.wkg  >>>");
}

TEST_F(OperatorFile, AFailedSaveLeavesTheEarlierFile) {
    const core::Model m = block_model({16, 16, 1000.0f, 1000.0f}, 5.0f, 100.0f, {0.0, {}, {0.01}});
    const core::Operator op(m, 10.0f);
    put_file("deck.dat", "the user's deck\n");
    const fs::path inputs[] = {"other.dat", "./deck.dat"};
    EXPECT_EQ(message_of([&] { save_operator(op, "deck.dat", inputs); }),
              "<<<  Cannot save the operator to deck.dat: it is the input ./deck.dat  >>>");
    EXPECT_EQ(contents("deck.dat"), "the user's deck\n");
    fs::create_directory("folder");
    EXPECT_NE(message_of([&] { save_operator(op, "folder", {}); }), "");
    EXPECT_TRUE(fs::is_directory("folder"));
    // Nothing half-written is left beside them.
    for (const fs::directory_entry& e : fs::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace sheet::engine::testing
