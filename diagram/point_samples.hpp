// The values of one work file at the output points: the eleven blocks the report and the
// transfer functions use, each read once as a plane and sampled at every point.
#pragma once
#include <vector>

#include "diagram/complex_float.hpp"
#include "diagram/diagram_work_file.hpp"
#include "diagram/point_deck.hpp"
#include "diagram/point_transfer.hpp"

namespace sheet::diagram {

// One point of one polarization.
struct PointSample {
    // The normal field: normal conductance, the x and y source planes, the normal H.
    float normal_s = 0.0F;
    Complex normal_ex, normal_ey, normal_hx, normal_hy, normal_hz;
    // The total field: the sheet conductance S(x,y) and the total E and H.
    float S = 0.0F;
    Complex Ex, Ey, Hx, Hy, Hz;
};

// Element (IDG, JDG) of an NX by NY plane held column by column: word (IDG−1)·NY + (JDG−1).
std::size_t plane_index(const OutputPoint& p, int NY);

// Samples the eleven blocks of `file` at the points (1 ≤ IDG ≤ NX, 1 ≤ JDG ≤ NY) of its grid.
std::vector<PointSample> gather_samples(DiagramWorkFile& file, int NY, const std::vector<OutputPoint>& points);

// The total fields the transfer functions take.
PolarizationFields total_fields(const PointSample& s);

}  // namespace sheet::diagram
