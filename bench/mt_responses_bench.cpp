// Magnetotelluric responses through the engine core, as a whole process: 10 periods from 1 to
// 1000 s, both polarizations on one operator per period, 25 stations, on a 128 × 128 basin
// model (500 S in a 20 S sheet over 0.01 S/m, cells of 2 km). python/mt_responses_bench.py beside
// this program does the same work through the Python package; time both as whole processes (for
// example with /usr/bin/time, several runs each) to see what the package adds.
//
//     mt_responses_bench [THREADS]
//
// Prints the number of responses and the largest apparent resistivity, so that the work cannot
// be left out and the two programs can be seen to agree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/responses.hpp"

namespace {

using namespace sheet::core;

Model basin_model() {
    Model m;
    m.grid = {128, 128, 2000.0f, 2000.0f};
    m.S.assign(m.grid.cells(), 20.0f);
    for (int i = 54; i < 74; ++i)
        for (int j = 54; j < 74; ++j) m.S[static_cast<std::size_t>(i) * 128 + j] = 500.0f;
    m.Sn.assign(m.grid.cells(), 20.0f);
    m.Snorm = 20.0f;
    m.earth = {0.0, {}, {0.01}};
    return m;
}

std::vector<Place> stations() {
    std::vector<Place> places;
    for (int a = -2; a <= 2; ++a)
        for (int b = -2; b <= 2; ++b) places.push_back({a * 15000.0, b * 15000.0});
    return places;
}

}  // namespace

int main(int argc, char** argv) {
    const int threads = argc > 1 ? std::atoi(argv[1]) : 1;
    const Model model = basin_model();
    const std::vector<Place> places = stations();
    std::size_t count = 0;
    double largest = 0.0;
    for (int k = 0; k < 10; ++k) {
        const auto period = static_cast<float>(std::pow(10.0, k / 3.0));
        const Operator op(model, period, threads);
        const Fields x = solve(op, model, PlaneWave{0.0f});
        const Fields y = solve(op, model, PlaneWave{90.0f});
        for (const Response& r : responses(x, y, places)) {
            ++count;
            largest = std::max(largest, r.rho_a[1]);
        }
    }
    std::printf("%zu responses, largest rho_a(xy) %.6g ohm m\n", count, largest);
}
