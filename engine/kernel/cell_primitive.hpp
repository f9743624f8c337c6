// The cell primitive of the far-zone XY.
#pragma once

#include "engine/kernel/cell_radial.hpp"

namespace sheet::kernel::detail {

// P(x0, y0) = ∫∫ [Q(r_far) − Q(r)] dx dy over the cell [x0, x0 + DX] × [y0, y0 + DY] with
// x0, y0 ≥ 0, r_far the distance of the far corner (x0 + DX, y0 + DY). The cell is cut into
// pieces no larger than 1/32 of the distance of its near corner from r = 0; each piece is
// integrated by the 12-term Hermite rectangle patch (1, x, y, x², xy, y², x³, x²y, xy², y³,
// x³y, xy³) matching the integrand and its x- and y-derivatives at the piece's corners.
Complex cell_primitive(const RadialInterpolant& g, double x0, double y0, double DX, double DY);

// Integral of the 12-term patch over [0, a] × [0, b] from the corner values f and derivatives
// fx, fy, corners in the order (0,0), (a,0), (0,b), (a,b).
Complex patch_integral(double a, double b, const Complex (&f)[4], const Complex (&fx)[4], const Complex (&fy)[4]);

}  // namespace sheet::kernel::detail
