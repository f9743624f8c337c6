// Synthetic inversions of the inversion's tests, built in code: a sheet with a conductive body
// over a layered earth, and its responses as data.
#pragma once
#include <cmath>
#include <random>

#include "invert/misfit.hpp"

namespace sheet::invert::testing {

// An NX x NY grid of 2 km cells of `background` S (the normal and the reference conductance
// too) over a resistive layer on a conductive half-space.
inline core::Model background_model(int NX, int NY, float background) {
    core::Model m;
    m.grid = {NX, NY, 2000.0f, 2000.0f};
    m.S.assign(m.grid.cells(), background);
    m.Sn.assign(m.grid.cells(), background);
    m.Snorm = background;
    m.earth = {0.0, {20000.0}, {0.002, 0.05}};
    return m;
}

// S = `body` in the cells i = first.i..last.i, j = first.j..last.j.
inline void add_body(core::Model& m, core::Cell first, core::Cell last, float body) {
    for (int i = first.i; i <= last.i; ++i)
        for (int j = first.j; j <= last.j; ++j) m.S[static_cast<std::size_t>(i - 1) * m.grid.NY + (j - 1)] = body;
}

// Stations on a rows x columns lattice of cells spread evenly over the grid, with Z and T.
inline std::vector<StationData> station_lattice(const core::Grid& g, int rows, int columns) {
    std::vector<StationData> s;
    for (int a = 1; a <= rows; ++a)
        for (int b = 1; b <= columns; ++b) {
            StationData d;
            d.cell = {a * g.NX / (rows + 1) + 1, b * g.NY / (columns + 1) + 1};
            d.has_Z = d.has_T = true;
            s.push_back(d);
        }
    return s;
}

// The responses of `truth` at the stations for each period, the errors at their floors
// (`Z_fraction` of sqrt(|Zxy·Zyx|) for Z, `T_floor` for T), with Gaussian noise of `noise` times
// each error (0 for none; a fixed seed).
struct Noise {
    double Z_fraction = 0.05, T_floor = 0.02;
    double noise = 0.0;
};
inline Data synthetic_data(const core::Model& truth, const std::vector<float>& periods,
                           const std::vector<StationData>& stations, Noise noise, unsigned seed = 7) {
    Data data;
    for (const float T : periods) data.push_back({T, stations});
    const Region all = Region::rectangle(truth.grid, {1, 1}, {truth.grid.NX, truth.grid.NY});
    const Misfit forward(truth, data, all, {1e-6f, 300}, 2);
    data = forward.predict(log_conductance(all, truth.S));
    apply_error_floors(data, noise.Z_fraction, noise.T_floor);
    std::mt19937 rng(seed);
    std::normal_distribution<double> n;
    for (PeriodData& p : data)
        for (StationData& s : p.stations) {
            for (std::size_t c = 0; c < 4; ++c) s.Z[c] += noise.noise * s.Z_error[c] * Complex(n(rng), n(rng));
            for (std::size_t c = 0; c < 2; ++c) s.T[c] += noise.noise * s.T_error[c] * Complex(n(rng), n(rng));
        }
    return data;
}

// The correlation coefficient of two equally long series.
inline double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const auto n = static_cast<double>(a.size());
    double ma = 0.0, mb = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) ma += a[k] / n, mb += b[k] / n;
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        ab += (a[k] - ma) * (b[k] - mb);
        aa += (a[k] - ma) * (a[k] - ma);
        bb += (b[k] - mb) * (b[k] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// The conductance that log conductances m add to a background of `background` S, summed over
// their cells (S; times the cell area for siemens·m²).
inline double integrated_anomaly(const std::vector<double>& m, double background) {
    double sum = 0.0;
    for (const double v : m) sum += std::exp(v) - background;
    return sum;
}

}  // namespace sheet::invert::testing
