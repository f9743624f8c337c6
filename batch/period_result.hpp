// The full-precision responses of one period at the response points, the data from which the
// EDI files and the CSV table of a sweep are written. A period's job computes it from its two
// work files; parallel jobs and MPI ranks hand it back as plain data.
#pragma once
#include <array>
#include <complex>
#include <string>
#include <vector>

namespace sheet::batch {

// The transfer functions at one response point, in this suite's convention: time factor
// e^(−iωt), E = Z·H with Z in ohm, Hz = Tzx·Hx + Tzy·Hy.
struct PointTransfer {
    std::string name;  // the point's name as the point deck gives it (trailing blanks removed)
    int i = 0;         // its cell
    int j = 0;
    double x = 0.0;  // its coordinates in metres
    double y = 0.0;
    std::array<std::complex<double>, 4> Z{};  // Zxx, Zxy, Zyx, Zyy
    bool Z_singular = false;                  // parallel H fields: Z undefined
    std::array<std::complex<double>, 2> T{};  // Tzx, Tzy
    bool T_singular = false;
};

struct PeriodResult {
    double period = 0.0;  // seconds
    std::vector<PointTransfer> points;
};

}  // namespace sheet::batch
