// The synthesis of the fields from the solution U of the iteration: E at the sheet, the sheet
// current that the magnetic operator takes, and H at the receiver level. The modelling program's
// output step writes and prints what these give; the engine core returns it.
//
// E0, H0, S and Sn are y fastest (the work file's order), the contrast R and U x fastest (the
// solver's); the fields come out y fastest.
#pragma once
#include <array>
#include <span>

#include "engine/solve/convolution.hpp"
#include "engine/solve/grid_planes.hpp"
#include "engine/solve/iteration.hpp"

namespace sheet::engine {

// E at the sheet of component x or y: E = U/q + E0/(S/Sn), q = 1 + S/Snorm.
GridPlanePair total_electric_field(const IterationGrid& grid, fft::ConstPlaneView E0, fft::ConstPlaneView U,
                                   std::span<const float> S, std::span<const float> Sn);

// The spectra of the sheet current J = a·E0 + Snorm·R·U of both components, a = (1 − Sn/S)·Snorm,
// as the sources of the magnetic applications that follow.
void store_sheet_current(Convolution& op, const IterationGrid& grid, fft::ConstPlaneView E0x, fft::ConstPlaneView E0y,
                         const KrylovVector& U, std::span<const float> S, std::span<const float> Sn,
                         std::span<const float> R);

// One component of H at the receiver level: the operator's units and the sign with which the
// operator's result adds to the normal field. The magnetic spectra have one orientation for all
// three components; the field of the sheet current is −T for Hx and +T for Hy and Hz, which gives
// the horizontal field of a current sheet one sense for both components (above a current along
// x, Hy has the sign of the current, as Ampère's law has it).
struct MagneticComponent {
    Component component;
    fft::TensorUnits units;
    float sign;
};

inline constexpr std::array<MagneticComponent, 3> kMagneticComponents{{
    {Component::x, fft::tensor::magnetic_x, -1.0f},
    {Component::y, fft::tensor::magnetic_y, +1.0f},
    {Component::z, fft::tensor::vertical, +1.0f},
}};

// H = H0 + sign·T of one component, T the operator's result for the stored sheet current.
GridPlanePair total_magnetic_field(Convolution& op, const IterationGrid& grid, const MagneticComponent& c,
                                   fft::ConstPlaneView H0);

// The contrast R = (S − Snorm)/(S + Snorm) of each cell, x fastest, from S y fastest.
void sheet_contrast(std::span<const float> S, int NX, int NY, float Snorm, std::span<float> R);

}  // namespace sheet::engine
