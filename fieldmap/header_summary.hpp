// The summary of a work file: the normal-section values derived from the header (omega mu0,
// Lambda0, |Lambda0|, apparent resistivity), the total moment of the electric dipoles, and the
// summary texts written to the screen, the print file and the plotting-data file.
#pragma once
#include <complex>
#include <optional>
#include <string>

#include "common/work_header.hpp"
#include "common/work_reader.hpp"

namespace sheet::fieldmap {

struct NormalValues {
    float omega_mu0 = 0.0f;
    std::complex<float> Lambda0;  // Z0 / (-i omega mu0)
    float abs_lambda0 = 0.0f;
    float rho_app = 0.0f;  // |Lambda0|^2 omega mu0
};

// In single precision, with omega mu0 = (2 pi / T) mu0 from the single-precision 2 pi and mu0.
NormalValues normal_values(float T, std::complex<float> Z0);

// Sums of the source planes over the dipole cells, times DX*DY of the header.
struct DipoleMoment {
    float reX = 0.0f, imX = 0.0f;  // Re_DipleX, Im_DipleX: x source plane
    float reY = 0.0f, imY = 0.0f;  // Re_DipleY, Im_DipleY: y source plane
};
DipoleMoment total_dipole_moment(const WorkHeader& header, const ComplexPlane& source_x, const ComplexPlane& source_y);

// The first block of a summary: the polarization letter with T, or the polarization angle with T.
enum class HeadForm { Polarization, Angle };
// The head of the print and plotting-data files: the angle form unless the letter is X or Y.
HeadForm file_head_form(char polarization);

// Everything a summary shows; `dipole` is set when the header lists dipoles.
struct Summary {
    const WorkHeader& header;
    NormalValues normal;
    std::optional<DipoleMoment> dipole;
};

// Head, layer table, non-uniform layers, grid, dipole moment and table, points: the screen and
// the print file.
std::string report_summary(const Summary& summary, HeadForm form);
// Head and layer table, then the grid lines and the dipoles marked with "\*": the plotting-data
// file before the points are placed.
std::string plot_data_summary(const Summary& summary, HeadForm form);
// The points table of the plotting-data file, with the points shifted by x0 and y0; empty
// without points.
std::string plot_data_points(const WorkHeader& header, float x0, float y0);

}  // namespace sheet::fieldmap
