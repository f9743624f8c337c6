#include "export/cell_responses.hpp"

#include <algorithm>

#include <limits>

#include "diagram/transfer_pair.hpp"
#include "export/mt_quantities.hpp"

namespace sheet::exporter {

namespace {

using Cf = std::complex<float>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const Cf kNaNc{kNaN, kNaN};
constexpr std::array<float, 3> kNaN3{kNaN, kNaN, kNaN};

// The diagram program's transfer pair of the component `f` on the horizontal magnetic field.
diagram::TransferPair pair_of(const GridFields& x, const GridFields& y, const std::vector<Cf> GridFields::*f,
                              std::size_t k) {
    return diagram::TF_PAIR((x.*f)[k], x.Hx[k], x.Hy[k], (y.*f)[k], y.Hx[k], y.Hy[k]);
}

std::array<float, 3> to_float(const std::array<double, 3>& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

void set_impedance(CellResponses& r, std::size_t k, const diagram::TransferPair& ex, const diagram::TransferPair& ey) {
    if (ex.singular || ey.singular) {
        r.Z_singular[k] = 1;
        r.Zxx[k] = r.Zxy[k] = r.Zyx[k] = r.Zyy[k] = kNaNc;
        r.rho_xy[k] = r.phase_xy[k] = r.rho_yx[k] = r.phase_yx[k] = kNaN;
        return;
    }
    r.Zxx[k] = ex.tx;
    r.Zxy[k] = ex.ty;
    r.Zyx[k] = ey.tx;
    r.Zyy[k] = ey.ty;
    r.rho_xy[k] = static_cast<float>(apparent_resistivity(std::complex<double>(ex.ty), r.T));
    r.phase_xy[k] = static_cast<float>(impedance_phase(std::complex<double>(ex.ty)));
    r.rho_yx[k] = static_cast<float>(apparent_resistivity(std::complex<double>(ey.tx), r.T));
    r.phase_yx[k] = static_cast<float>(impedance_phase(std::complex<double>(ey.tx)));
}

void set_tipper(CellResponses& r, std::size_t k, const diagram::TransferPair& hz) {
    if (hz.singular) {
        r.T_singular[k] = 1;
        r.Tzx[k] = r.Tzy[k] = kNaNc;
        r.real_arrow[k] = r.imaginary_arrow[k] = kNaN3;
        return;
    }
    r.Tzx[k] = hz.tx;
    r.Tzy[k] = hz.ty;
    const InductionArrows arrows = parkinson_arrows(std::complex<double>(hz.tx), std::complex<double>(hz.ty));
    r.real_arrow[k] = to_float(arrows.real);
    r.imaginary_arrow[k] = to_float(arrows.imaginary);
}

CellResponses sized(const GridFields& g) {
    const std::size_t n = g.cells();
    CellResponses r;
    r.NX = g.NX;
    r.NY = g.NY;
    r.T = g.T;
    for (auto* plane : {&r.Zxx, &r.Zxy, &r.Zyx, &r.Zyy, &r.Tzx, &r.Tzy}) plane->resize(n);
    for (auto* plane : {&r.rho_xy, &r.phase_xy, &r.rho_yx, &r.phase_yx}) plane->resize(n);
    r.real_arrow.resize(n);
    r.imaginary_arrow.resize(n);
    r.Z_singular.assign(n, 0);
    r.T_singular.assign(n, 0);
    return r;
}

}  // namespace

CellResponses cell_responses(const FieldPair& pair) {
    const GridFields& x = pair.x;
    const GridFields& y = pair.y;
    CellResponses r = sized(x);
    for (std::size_t k = 0; k < x.cells(); ++k) {
        set_impedance(r, k, pair_of(x, y, &GridFields::Ex, k), pair_of(x, y, &GridFields::Ey, k));
        set_tipper(r, k, pair_of(x, y, &GridFields::Hz, k));
    }
    if (std::all_of(r.Z_singular.begin(), r.Z_singular.end(), [](std::uint8_t flag) { return flag != 0; })) {
        throw ExportError(
            "the magnetic fields of the two files are parallel in every cell, so there is no response: "
            "they are not the X and Y runs of one model");
    }
    return r;
}

}  // namespace sheet::exporter
