// Time of the cell-integral operators on a 256 × 256 grid, with and without the subdivision of
// the line integrals; with --accuracy also their largest errors against brute-force quadrature
// on an 8 × 8 grid.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "engine/kernel/cell_integrals.hpp"
#include "tests/engine/kernel/cell_test_support.hpp"

namespace {

using namespace sheet::kernel;
using namespace sheet::kernel::cell_test;

// Processor time of the best of `repeats` runs (less disturbed by other load than wall time).
double seconds_of(const std::function<void()>& run, int repeats) {
    // The start value is far above any time, so the first run always replaces it. With no repeats
    // it is returned as is.
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const std::clock_t t0 = std::clock();
        run();
        best = std::min(best, static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
    }
    return best;
}

void timing() {
    const int N = 256;
    const double DX = 100.0, DY = 100.0;
    const Potential q = soft_distance(DX);
    const Complex phase(0.8, -0.6);
    // The same potential and phase give two tables, one from the far radius and one from the near
    // radius, and each is used with its own variant below.
    const OwnedTable far_table = make_table(q, far_R0(DX, DY), phase);
    const OwnedTable near_table = make_table(q, near_R0(DX, DY), phase);
    // One set of planes serves every operator and every run: each run writes over the last, and
    // only its time is kept.
    Planes planes(N, N);
    std::printf("Far-zone fill of a %d x %d grid (processor time, best of 5), seconds:\n", N, N);
    std::printf("%-4s %14s %14s %12s\n", "op", "subdivided", "not subdivided", "near block");
    for (Operator op : all_operators) {
        auto run = [&](Variant variant, const OwnedTable& table, int pieces) {
            return seconds_of(
                [&] {
                    apply_operator(op, variant, N, N, DX, DY, planes.re, planes.im, table.view(), 0.0, 0.0,
                                   LineSubdivision{pieces});
                },
                5);
        };
        // The columns are the far fill with the line integrals in 8 pieces, the same fill with 0
        // pieces, and the near variant with 8 pieces.
        std::printf("%-4s %14.4f %14.4f %12.6f\n", name_of(op), run(Variant::far, far_table, 8),
                    run(Variant::far, far_table, 0), run(Variant::near, near_table, 8));
    }
}

// Largest relative errors against the reference: off the axes, on the axes a = 1 or b = 1, in
// the near block; elementwise, and normwise (against the largest reference element).
void accuracy(const char* label, const Potential& q, Complex C1, Complex C2, int pieces) {
    const int N = 8;
    const double DX = 1.0, DY = 0.8;
    const OwnedTable far_table = make_table(q, far_R0(DX, DY));
    const OwnedTable near_table = make_table(q, near_R0(DX, DY));
    for (Operator op : all_operators) {
        Planes planes(N, N);
        // Far and then near write into the same planes, and only the real plane is compared with
        // the reference below.
        apply_operator(op, Variant::far, N, N, DX, DY, planes.re, planes.im, far_table.view(), C1, C2,
                       LineSubdivision{pieces});
        apply_operator(op, Variant::near, N, N, DX, DY, planes.re, planes.im, near_table.view(), C1, C2,
                       LineSubdivision{pieces});
        std::vector<double> ref(planes.re.size(), 0.0);
        double largest = 0.0;
        for (int a = 1; a <= N; ++a) {
            for (int b = 1; b <= N; ++b) {
                const std::size_t k = planes.index(a, b);
                // b runs along x and a along y, so a = 1, b = 3 is the cell at x = 2, y = 0. Cells
                // on_odd_axis get a reference of 0 and are skipped in the error loop.
                ref[k] =
                    on_odd_axis(op, a, b) ? 0.0 : reference_cell_integral(op, q, (b - 1) * DX, (a - 1) * DY, DX, DY);
                largest = std::max(largest, std::abs(ref[k]));
            }
        }
        double off = 0.0, axis = 0.0, near = 0.0, normwise = 0.0;
        for (int a = 1; a <= N; ++a) {
            for (int b = 1; b <= N; ++b) {
                const std::size_t k = planes.index(a, b);
                if (ref[k] == 0.0) {
                    continue;
                }
                const double error = std::abs(planes.re[k] - ref[k]);
                // Normwise errors all share one divisor, the largest reference element, so a tiny
                // reference cannot inflate them as it does the elementwise ones.
                normwise = std::max(normwise, error / largest);
                // The near test comes first, so cell (1, 2) counts as near and not as on an axis,
                // while (1, 5) is on an axis.
                double& bucket = a <= 2 && b <= 2 ? near : (a == 1 || b == 1) ? axis : off;
                bucket = std::max(bucket, error / std::abs(ref[k]));
            }
        }
        std::printf("%-34s pieces %d %-3s off-axis %.1e  axes %.1e  near %.1e  normwise %.1e\n", label, pieces,
                    name_of(op), off, axis, near, normwise);
    }
}

}  // namespace

int main(int argc, char** argv) {
    timing();
    // The accuracy study runs only when --accuracy is exactly the first argument, after the
    // timing. It runs each of the three potentials once without subdivision and once with 8
    // pieces.
    if (argc > 1 && std::strcmp(argv[1], "--accuracy") == 0) {
        for (int pieces : {0, 8}) {
            accuracy("Q = sqrt(r^2 + DX^2)", soft_distance(1.0), 0.0, 0.0, pieces);
            accuracy("Q = -exp(-r/DX)", log_singular(1.0, 0.0), 1.0, 0.0, pieces);
            accuracy("G = exp(-r/2)(1 + r ln r / 2)", log_singular(2.0, 0.5), 1.0, 0.5, pieces);
        }
    }
    return 0;
}
