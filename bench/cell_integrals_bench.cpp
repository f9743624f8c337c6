// Time of the cell-integral operators on a 256 × 256 grid, with and without the subdivision of
// the line integrals; with --accuracy also their largest errors against brute-force quadrature
// on an 8 × 8 grid.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/kernel/cell_integrals.hpp"
#include "tests/engine/kernel/cell_test_support.hpp"

namespace {

using namespace sheet::kernel;
using namespace sheet::kernel::testing;

struct Planes {
    std::vector<float> re, im;
    Planes(int NX, int NY) : re(static_cast<std::size_t>(NX) * NY), im(re.size()) {}
};

// One operator, both zones, on the planes.
using Fill = std::function<void(int, int, double, double, Planes&, const RadialTable&, const RadialTable&,
                                Complex, Complex, LineSubdivision)>;

struct Entry {
    const char* name;
    Operator op;
    Fill far, near;
};

std::vector<Entry> entries() {
    return {
        {"XX", Operator::xx,
         [](int nx, int ny, double dx, double dy, Planes& p, const RadialTable& f, const RadialTable&, Complex,
            Complex, LineSubdivision l) { far_xx(nx, ny, dx, dy, p.re, p.im, f, l); },
         [](int nx, int ny, double dx, double dy, Planes& p, const RadialTable&, const RadialTable& n, Complex c1,
            Complex c2, LineSubdivision l) { near_xx(nx, ny, dx, dy, p.re, p.im, n, c1, c2, l); }},
        {"YY", Operator::yy,
         [](int nx, int ny, double dx, double dy, Planes& p, const RadialTable& f, const RadialTable&, Complex,
            Complex, LineSubdivision l) { far_yy(nx, ny, dx, dy, p.re, p.im, f, l); },
         [](int nx, int ny, double dx, double dy, Planes& p, const RadialTable&, const RadialTable& n, Complex c1,
            Complex c2, LineSubdivision l) { near_yy(nx, ny, dx, dy, p.re, p.im, n, c1, c2, l); }},
        {"XY", Operator::xy,
         [](int nx, int ny, double dx, double dy, Planes& p, const RadialTable& f, const RadialTable&, Complex c1,
            Complex c2, LineSubdivision) { far_xy(nx, ny, dx, dy, p.re, p.im, f, c1, c2); },
         [](int nx, int ny, double dx, double dy, Planes& p, const RadialTable&, const RadialTable& n, Complex c1,
            Complex c2, LineSubdivision l) { near_xy(nx, ny, dx, dy, p.re, p.im, n, c1, c2, l); }},
        {"X", Operator::x,
         [](int nx, int ny, double dx, double dy, Planes& p, const RadialTable& f, const RadialTable&, Complex,
            Complex, LineSubdivision l) { far_x(nx, ny, dx, dy, p.re, p.im, f, l); },
         [](int nx, int ny, double dx, double dy, Planes& p, const RadialTable&, const RadialTable& n, Complex c1,
            Complex c2, LineSubdivision l) { near_x(nx, ny, dx, dy, p.re, p.im, n, c1, c2, l); }},
        {"Y", Operator::y,
         [](int nx, int ny, double dx, double dy, Planes& p, const RadialTable& f, const RadialTable&, Complex,
            Complex, LineSubdivision l) { far_y(nx, ny, dx, dy, p.re, p.im, f, l); },
         [](int nx, int ny, double dx, double dy, Planes& p, const RadialTable&, const RadialTable& n, Complex c1,
            Complex c2, LineSubdivision l) { near_y(nx, ny, dx, dy, p.re, p.im, n, c1, c2, l); }},
    };
}

double seconds_of(const std::function<void()>& run, int repeats) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void timing() {
    const int N = 256;
    const double DX = 100.0, DY = 100.0;
    const Potential q = soft_distance(DX);
    const Complex phase(0.8, -0.6);
    const OwnedTable far_table = make_table(q, far_R0(DX, DY), phase);
    const OwnedTable near_table = make_table(q, near_R0(DX, DY), phase);
    Planes planes(N, N);
    std::printf("Far-zone fill of a %d x %d grid (best of 3), seconds:\n", N, N);
    std::printf("%-4s %14s %14s %12s\n", "op", "subdivided", "not subdivided", "near block");
    for (const Entry& e : entries()) {
        auto far = [&](int pieces) {
            return seconds_of([&] { e.far(N, N, DX, DY, planes, far_table.view(), near_table.view(), 0.0, 0.0,
                                          LineSubdivision{pieces}); }, 3);
        };
        const double near = seconds_of([&] { e.near(N, N, DX, DY, planes, far_table.view(), near_table.view(),
                                                     0.0, 0.0, LineSubdivision{}); }, 3);
        std::printf("%-4s %14.4f %14.4f %12.6f\n", e.name, far(8), far(0), near);
    }
}

// Largest relative errors against the reference: off the axes, on the axes a = 1 or b = 1, in
// the near block; elementwise, and normwise (against the largest reference element).
void accuracy(const char* label, const Potential& q, Complex C1, Complex C2, int pieces) {
    const int N = 8;
    const double DX = 1.0, DY = 0.8;
    const OwnedTable far_table = make_table(q, far_R0(DX, DY));
    const OwnedTable near_table = make_table(q, near_R0(DX, DY));
    for (const Entry& e : entries()) {
        Planes planes(N, N);
        e.far(N, N, DX, DY, planes, far_table.view(), near_table.view(), C1, C2, LineSubdivision{pieces});
        e.near(N, N, DX, DY, planes, far_table.view(), near_table.view(), C1, C2, LineSubdivision{pieces});
        std::vector<double> ref(planes.re.size(), 0.0);
        double largest = 0.0;
        for (int a = 1; a <= N; ++a) {
            for (int b = 1; b <= N; ++b) {
                const bool odd_axis = (e.op == Operator::xy && (a == 1 || b == 1)) ||
                                      (e.op == Operator::x && b == 1) || (e.op == Operator::y && a == 1);
                const std::size_t k = static_cast<std::size_t>(b - 1) * N + (a - 1);
                ref[k] = odd_axis ? 0.0 : reference_cell_integral(e.op, q, (b - 1) * DX, (a - 1) * DY, DX, DY, 1e-13);
                largest = std::max(largest, std::abs(ref[k]));
            }
        }
        double off = 0.0, axis = 0.0, near = 0.0, normwise = 0.0;
        for (int a = 1; a <= N; ++a) {
            for (int b = 1; b <= N; ++b) {
                const std::size_t k = static_cast<std::size_t>(b - 1) * N + (a - 1);
                if (ref[k] == 0.0) {
                    continue;
                }
                const double error = std::abs(planes.re[k] - ref[k]);
                normwise = std::max(normwise, error / largest);
                double& bucket = a <= 2 && b <= 2 ? near : (a == 1 || b == 1) ? axis : off;
                bucket = std::max(bucket, error / std::abs(ref[k]));
            }
        }
        std::printf("%-34s pieces %d %-3s off-axis %.1e  axes %.1e  near %.1e  normwise %.1e\n", label, pieces,
                    e.name, off, axis, near, normwise);
    }
}

}  // namespace

int main(int argc, char** argv) {
    timing();
    if (argc > 1 && std::strcmp(argv[1], "--accuracy") == 0) {
        for (int pieces : {0, 8}) {
            accuracy("Q = sqrt(r^2 + DX^2)", soft_distance(1.0), 0.0, 0.0, pieces);
            accuracy("Q = -exp(-r/DX)", log_singular(1.0, 0.0), 1.0, 0.0, pieces);
            accuracy("G = exp(-r/2)(1 + r ln r / 2)", log_singular(2.0, 0.5), 1.0, 0.5, pieces);
        }
    }
    return 0;
}
