// Accuracy study of the modelling program on a conductive block, in plane-wave mode
// (polarization X) and in electric-dipole mode: the effect of the grid's margin (cells of the
// normal conductance added on every side) and the convergence of the fields as the cells are
// halved from 2 km to 1 km, 0.5 km, 0.25 km and (plane wave) 0.125 km. Then a long body: a strip
// of the block's width and conductance along y (plane wave, polarizations X and Y), whose length
// in the grid, cells beside it and cell size are varied; it is compared on the 32 × 32 cells of
// its middle.
//
// The model: a 64 km × 64 km region of a 10 S sheet holding a 16 km × 16 km block of 200 S,
// over 10 km of 0.01 S/m and 30 km of 0.001 S/m on a 0.1 S/m half-space; T = 10 s; the magnetic
// field 100 m above the sheet. The dipole is an x-directed current of 1 A/m spread over a 2 km
// square six 2 km cells beside the block (moment 4·10⁶ A·m), on finer grids the same square
// made of several dipole cells, so that every run has the same source. Fields are compared on
// the 2 km cells (finer cells averaged onto them, which is exact for cell averages); in dipole
// mode over the cells three and more 2 km cells from the source square.
//
// Each figure is the largest change of one component over the compared cells as a share of that
// component's largest value there. Runs go through the program's own dialogue in a folder under
// the system's temporary folder, which is removed at the end. Usage: accuracy_study_bench
// [--no-fine] [--cell-size] (--no-fine leaves out the runs with cells under 1 km; --cell-size
// runs the cell-size studies of the block only, without the margins and the strip).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "common/work_file.hpp"
#include "engine/run/sheetmodel.hpp"

namespace {

namespace fs = std::filesystem;
using cfloat = std::complex<float>;
using Clock = std::chrono::steady_clock;

constexpr int kCoarseCells = 32;                  // 2 km cells across the region
constexpr int kBlockFirst = 13, kBlockLast = 20;  // the block, in 2 km cells
constexpr int kSourceI = 7, kSourceJ = 16;        // the source square, in 2 km cells
constexpr std::array<const char*, 5> kNames{"Ex", "Ey", "Hx", "Hy", "Hz"};

enum class Mode { plane_wave, dipole };
const char* mode_name(Mode m) { return m == Mode::plane_wave ? "plane wave" : "electric dipole"; }

enum class Body { block, strip };

struct Run {
    Mode mode;
    int refine;                      // fine cells per 2 km cell: 1, 2, 4, 8, 16
    int margin_x = 0, margin_y = 0;  // normal cells added on both sides along x and along y, in 2 km cells
    Body body = Body::block;
    int length = kCoarseCells;  // the region's 2 km cells along y (the strip's length)
    char polarization = 'x';
};

// The five fields on the run's grid (y fastest), cut to the region and averaged onto the 2 km cells.
struct Fields {
    std::array<std::vector<cfloat>, 5> c;
    cfloat at(int component, int i, int j) const {
        return c[component][static_cast<std::size_t>((i - 1) * kCoarseCells + j - 1)];
    }
};

std::string deck(const Run& r) {
    const int n = kCoarseCells * r.refine, n_y = r.length * r.refine;
    const float h = 2000.0f / static_cast<float>(r.refine);
    std::ostringstream d;
    d << "Block accuracy study\n&GEN_DESCRIPTION ILN=" << n << ", JLN=" << n_y << ", DX=" << h << ", DY=" << h
      << " &END\n&EMBED_STRUCTURE NLAYER=3, DZ=0., 10000., 30000., SIGMA=0., 0.01, 0.001, 0.1 &END\n"
      << "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=1000.";
    if (r.mode == Mode::dipole) {
        const int count = r.refine * r.refine;
        d << ", NS_DPL=" << count << ", AJSMLT=1., ZRECV=-100., IS_DPL=";
        for (int a = 0; a < r.refine; ++a)
            for (int b = 0; b < r.refine; ++b) d << (kSourceI - 1) * r.refine + a + 1 << ",";
        d << " JS_DPL=";
        for (int a = 0; a < r.refine; ++a)
            for (int b = 0; b < r.refine; ++b) d << (kSourceJ - 1) * r.refine + b + 1 << ",";
        d << " RE_PX=";
        for (int k = 0; k < count; ++k) d << "1.,";
    } else {
        d << ", ZRECV=-100.";
    }
    d << " &END\n";
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n_y; ++j) {
            const int ci = (i - 1) / r.refine + 1, cj = (j - 1) / r.refine + 1;
            const bool across = ci >= kBlockFirst && ci <= kBlockLast;
            const bool inside = across && (r.body == Body::strip || (cj >= kBlockFirst && cj <= kBlockLast));
            d << (inside ? "200. " : "10. ");
        }
        d << "\n";
    }
    return d.str();
}

int grid_nx(const Run& r) { return (kCoarseCells + 2 * r.margin_x) * r.refine; }
int grid_ny(const Run& r) { return (r.length + 2 * r.margin_y) * r.refine; }

std::string answers(const Run& r) {
    std::string a = std::to_string(grid_nx(r)) + " " + std::to_string(grid_ny(r)) +
                    "\ndummy\nmodel.dat\nstudy\nstudy\nintl" + (r.mode == Mode::dipole ? "edip" : "locl") +
                    "\n0\n1.e-6 300\n10.\n";
    return r.mode == Mode::dipole ? a : a + r.polarization + "\n";
}

std::vector<float> read_words(const fs::path& file, std::int32_t record, std::size_t count, std::size_t word) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>((record - 1) * 4096 + word * 4));
    std::vector<float> v(count);
    in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(count * 4));
    if (!in) throw std::runtime_error("short work file");
    return v;
}

Fields run_model(const Run& r, const fs::path& folder) {
    fs::current_path(folder);
    std::ofstream(folder / "model.dat") << deck(r);
    std::istringstream keyboard(answers(r));
    std::ostringstream screen;
    const Clock::time_point start = Clock::now();
    sheet::engine::run_sheetmodel(keyboard, screen);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const int nx = grid_nx(r), ny = grid_ny(r);
    const std::size_t cells = static_cast<std::size_t>(nx) * ny;
    const sheet::WorkFilePlan w = sheet::record_plan(static_cast<std::int32_t>(cells)).work;
    const std::array<std::int32_t, 5> records{w.total_ex, w.total_ey, w.total_hx, w.total_hy, w.total_hz};
    Fields f;
    // The grid cells before the compared window: the margin, and for a strip half its extra length.
    const int first_i = r.margin_x * r.refine, first_j = (r.margin_y + (r.length - kCoarseCells) / 2) * r.refine;
    const float share = 1.0f / static_cast<float>(r.refine * r.refine);
    for (std::size_t k = 0; k < 5; ++k) {
        const std::vector<float> re = read_words(folder / "study.wkf", records[k], cells, 0);
        const std::vector<float> im = read_words(folder / "study.wkf", records[k], cells, cells);
        f.c[k].assign(kCoarseCells * kCoarseCells, 0.0f);
        for (int i = 0; i < kCoarseCells * r.refine; ++i)
            for (int j = 0; j < kCoarseCells * r.refine; ++j) {
                const std::size_t e = static_cast<std::size_t>((first_i + i) * ny + first_j + j);
                f.c[k][static_cast<std::size_t>((i / r.refine) * kCoarseCells + j / r.refine)] +=
                    share * cfloat(re[e], im[e]);
            }
    }
    std::printf("  %-15s %-5s %c %4.2f km cells, margin %2d/%2d km: %3d x %-4d grid, %6.1f s\n", mode_name(r.mode),
                r.body == Body::strip ? "strip" : "block", r.polarization, 2.0 / r.refine, 2 * r.margin_x,
                2 * r.margin_y, nx, ny, seconds);
    std::fflush(stdout);
    return f;
}

bool compared(Mode mode, int i, int j) {
    return mode == Mode::plane_wave || std::max(std::abs(i - kSourceI), std::abs(j - kSourceJ)) >= 3;
}

// The largest value of component c of `f` over the compared cells.
double largest_value(Mode mode, const Fields& f, int c) {
    double largest = 0.0;
    for (int i = 1; i <= kCoarseCells; ++i)
        for (int j = 1; j <= kCoarseCells; ++j)
            if (compared(mode, i, j)) largest = std::max(largest, double{std::abs(f.at(c, i, j))});
    return largest;
}

// The largest |a − b| of each component over the compared cells, as a share of b's largest value
// of that component, or with `by_field` of the largest of its field's components (E: Ex, Ey; H:
// Hx, Hy, Hz), for a strip whose middle has components that vanish in 2-D.
std::array<double, 5> change(Mode mode, const Fields& a, const Fields& b, bool by_field = false) {
    std::array<double, 5> largest{};
    for (int c = 0; c < 5; ++c) largest[c] = largest_value(mode, b, c);
    if (by_field) {
        const double e = std::max(largest[0], largest[1]), h = std::max({largest[2], largest[3], largest[4]});
        largest = {e, e, h, h, h};
    }
    std::array<double, 5> out{};
    for (int c = 0; c < 5; ++c) {
        double worst = 0.0;
        for (int i = 1; i <= kCoarseCells; ++i)
            for (int j = 1; j <= kCoarseCells; ++j)
                if (compared(mode, i, j)) worst = std::max(worst, double{std::abs(a.at(c, i, j) - b.at(c, i, j))});
        out[c] = worst / largest[c];
    }
    return out;
}

double worst_of(const std::array<double, 5>& v) { return *std::max_element(v.begin(), v.end()); }

void print_row(const char* label, const std::array<double, 5>& v) {
    std::printf("  %-28s", label);
    for (double x : v) std::printf(" %8.3f%%", 100.0 * x);
    std::printf("  | worst %7.3f%%\n", 100.0 * worst_of(v));
}

void print_head() {
    std::printf("  %-28s", "");
    for (const char* n : kNames) std::printf(" %9s", n);
    std::printf("\n");
}

// Margins along x / y in 2 km cells; the grid's cell count must stay a multiple of 512, so
// square margins come in steps of 16 cells and the smaller ones pad x less than y.
void margin_study(Mode mode, const fs::path& folder) {
    std::printf("\nMargin, %s (2 km cells; against a margin of 96 km on every side):\n", mode_name(mode));
    const std::array<std::array<int, 2>, 6> margins{{{0, 0}, {4, 16}, {8, 16}, {16, 16}, {32, 32}, {48, 48}}};
    std::vector<Fields> f;
    for (const auto& [mx, my] : margins) f.push_back(run_model({mode, 1, mx, my}, folder));
    print_head();
    for (std::size_t k = 0; k + 1 < margins.size(); ++k) {
        const std::string label =
            "margin " + std::to_string(2 * margins[k][0]) + "/" + std::to_string(2 * margins[k][1]) + " km";
        print_row(label.c_str(), change(mode, f[k], f.back()));
    }
}

void print_values(const char* label, const std::array<double, 5>& v) {
    std::printf("  %-28s", label);
    for (double x : v) {
        if (std::isfinite(x) && x > 0.0)
            std::printf(" %9.2f", x);
        else
            std::printf(" %9s", "-");
    }
    std::printf("\n");
}

// Runs at each refinement of the 2 km cells; the changes of
// successive halvings, their observed order p = log2(change/next change), and from the finest
// pair the error of f(h) = f + C·h^p at the finest but one cell size, change/(1 − 2^−p), and the
// cell sizes that bring it to 1 % and 5 %.
void convergence_study(const Run& base, const std::vector<int>& refinements, const fs::path& folder) {
    const Mode mode = base.mode;
    const bool by_field = base.body == Body::strip;
    std::vector<Fields> f;
    for (int r : refinements) {
        Run run = base;
        run.refine = r;
        f.push_back(run_model(run, folder));
    }
    print_head();
    std::vector<std::array<double, 5>> changes;
    for (std::size_t k = 0; k + 1 < f.size(); ++k) {
        changes.push_back(change(mode, f[k], f[k + 1], by_field));
        char label[64];
        std::snprintf(label, sizeof label, "%g km -> %g km", 2.0 / refinements[k], 2.0 / refinements[k + 1]);
        print_row(label, changes.back());
    }
    for (std::size_t k = 0; k + 1 < changes.size(); ++k) {
        std::array<double, 5> order{};
        for (int c = 0; c < 5; ++c) order[c] = std::log2(changes[k][c] / changes[k + 1][c]);
        char label[64];
        std::snprintf(label, sizeof label, "order, %g/%g/%g km", 2.0 / refinements[k], 2.0 / refinements[k + 1],
                      2.0 / refinements[k + 2]);
        print_values(label, order);
    }
    if (changes.size() < 2) return;
    const std::size_t last = changes.size() - 1;
    const double h = 2.0 / refinements[last];
    std::array<double, 5> error{}, for1{}, for5{};
    for (int c = 0; c < 5; ++c) {
        const double p = std::log2(changes[last - 1][c] / changes[last][c]);
        error[c] = changes[last][c] / (1.0 - std::exp2(-p));
        for1[c] = h * std::pow(0.01 / error[c], 1.0 / p);
        for5[c] = h * std::pow(0.05 / error[c], 1.0 / p);
    }
    char label[64];
    std::snprintf(label, sizeof label, "estimated error at %g km", h);
    print_row(label, error);
    print_values("cell size for 1 % (km)", for1);
    print_values("cell size for 5 % (km)", for5);
}

}  // namespace

// The strip (plane wave, both polarizations): cells beside it, its length in the grid against
// 1024 km, and its cell size on a length of 256 km. Its changes are shares of the largest value
// of their field (E or H), since the components that vanish in 2-D are near 0 in its middle.
void strip_study(bool fine, const fs::path& folder) {
    for (const char polarization : {'x', 'y'}) {
        std::printf("\nStrip, polarization %c, length in the grid (2 km cells; against 1024 km):\n", polarization);
        const Run longest{Mode::plane_wave, 1, 0, 0, Body::strip, 512, polarization};
        const Fields reference = run_model(longest, folder);
        std::vector<std::pair<std::string, Fields>> runs;
        for (const int length : {32, 64, 128, 256}) {
            runs.emplace_back("length " + std::to_string(2 * length) + " km",
                              run_model({Mode::plane_wave, 1, 0, 0, Body::strip, length, polarization}, folder));
        }
        runs.emplace_back("1024 km, 20 km beside",
                          run_model({Mode::plane_wave, 1, 10, 0, Body::strip, 512, polarization}, folder));
        print_head();
        for (const auto& [label, f] : runs) print_row(label.c_str(), change(Mode::plane_wave, f, reference, true));
        std::printf("\nStrip, polarization %c, cell size (length 256 km; changes on the 2 km cells):\n", polarization);
        convergence_study({Mode::plane_wave, 1, 0, 0, Body::strip, 128, polarization},
                          fine ? std::vector<int>{1, 2, 4} : std::vector<int>{1, 2}, folder);
    }
}

// The refinements of the block's cell-size study: to 0.125 km in plane-wave mode, to 0.25 km in
// dipole mode, whose source square of 0.125 km cells would need more dipoles than a deck holds.
std::vector<int> finest_refinements(Mode mode) {
    return mode == Mode::plane_wave ? std::vector<int>{1, 2, 4, 8, 16} : std::vector<int>{1, 2, 4, 8};
}

int main(int argc, char** argv) {
    const std::vector<std::string_view> options(argv + 1, argv + argc);
    const auto given = [&](std::string_view o) { return std::find(options.begin(), options.end(), o) != options.end(); };
    const bool fine = !given("--no-fine"), cell_size_only = given("--cell-size");
    const fs::path home = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("accuracy_study_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::printf("Accuracy study: a 200 S block in a 10 S sheet, T = 10 s, runs:\n");
    try {
        for (Mode mode : {Mode::plane_wave, Mode::dipole}) {
            std::printf("\nCell size, %s (no margin; changes on the 2 km cells):\n", mode_name(mode));
            convergence_study({mode, 1}, fine ? finest_refinements(mode) : std::vector<int>{1, 2}, folder);
            if (!cell_size_only) margin_study(mode, folder);
        }
        if (!cell_size_only) strip_study(fine, folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "accuracy_study_bench: %s\n", e.what());
        fs::current_path(home);
        fs::remove_all(folder);
        return 1;
    }
    fs::current_path(home);
    fs::remove_all(folder);
    return 0;
}
