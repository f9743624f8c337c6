// The model of a modelling run: the grid, the layered section, the sheet's scales, the output
// points, the dipoles, the period and the polarization.
#pragma once
#include <array>
#include <string>

#include "common/limits.hpp"

namespace sheet::engine {

inline constexpr std::size_t kTitleWidth = 80;
inline constexpr std::size_t kPointNameWidth = 20;

// The model of the run: built by model input from the deck and the console, or restored from
// the header record by a restarted run, and not changed after that: the thin-gap rule, the
// test mode's section and the polarization are applied before the run writes its header.
// Layer arrays are indexed from 0: DZ[k-1] = DZ(k).
struct Model {
    std::string title = std::string(kTitleWidth, ' ');
    int NX = 0, NY = 0, NXY = 0;
    float DX = 0.0f, DY = 0.0f, DXDY = 0.0f;
    int NPOINT = 0;
    std::array<std::string, kMaxPoints> POINT;  // 20 characters each
    std::array<float, kMaxPoints> XPNT{};       // grid coordinates, in cells
    std::array<float, kMaxPoints> YPNT{};
    int NLAYER = 0;
    std::array<double, kLayerEntries> DZ{};     // DZ(1) = DZ0
    std::array<double, kLayerEntries> SIGMA{};  // SIGMA(1) = 0; SIGMA(NLAYER+1): the half-space
    double DZ0 = 0.0;
    int IND_IN = 0;
    float SMLT = 0.0f;
    float Snorm = 0.0f;  // SMLT * SNRM
    int NS_DPL = 0;
    std::array<int, kMaxDipoles> IS_DPL{};  // grid x index
    std::array<int, kMaxDipoles> JS_DPL{};  // grid y index
    std::array<float, kMaxDipoles> ZS_DPL{};
    float ZRECV = 0.0f;
    float T = 0.0f;                   // period, s
    char polarization_id = '?';       // 'X', 'Y', 'A', 'R', 'E', 'M', 'T'
    float polarization_angle = 0.0f;  // degrees

    Model() { POINT.fill(std::string(kPointNameWidth, ' ')); }
};

// A model of NX × NY cells, every other value at its default: what a run knows after the mesh
// question, before the deck is read.
inline Model grid_model(int NX, int NY) {
    Model m;
    m.NX = NX;
    m.NY = NY;
    m.NXY = NX * NY;
    return m;
}

}  // namespace sheet::engine
