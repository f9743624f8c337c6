// Reading EDI files (the SEG MT/EMAP exchange standard): the impedance, the tipper, their
// variances, the frequencies and the station's place, as this suite's sweeps write them and as
// other programs do. The values are turned into this suite's convention on reading: time factor
// e^(−iωt) (the file's e^(+iωt) values conjugated), impedances in ohm (the file's field units,
// (mV/km)/nT = ohm·10⁴/(4π), divided out), standard errors from the variances.
#pragma once
#include <array>
#include <complex>
#include <filesystem>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/survey_origin.hpp"

namespace sheet::inversion {

using Complex = std::complex<double>;

// A file that cannot be read: one line naming the file and the line of the fault.
class EdiError : public std::runtime_error {
public:
    explicit EdiError(const std::string& message) : std::runtime_error(message) {}
};

// The responses at one frequency. A component that the file leaves out, or gives as EMPTY, has
// has_* false for a whole quantity (Z, T) or an error of 0 for one element. An error of 0 with
// has_* true means the file gave no variance: the error floors must supply one.
struct EdiSample {
    double period = 0.0;  // s
    bool has_Z = false, has_T = false;
    std::array<Complex, 4> Z{};  // Zxx, Zxy, Zyx, Zyy, ohm
    std::array<double, 4> Z_error{};
    std::array<Complex, 2> T{};  // Tzx, Tzy
    std::array<double, 2> T_error{};
    // The directions of the axes the values are given in, degrees clockwise from north (ZROT,
    // TROT; 0 when the file has none).
    double Z_rotation = 0.0, T_rotation = 0.0;
};

struct EdiStation {
    std::string name;                         // DATAID, else the file's stem
    std::optional<batch::GeoPosition> place;  // REFLAT/REFLONG, else LAT/LONG of >HEAD
    std::vector<EdiSample> samples;           // in the file's order of frequencies
};

// Reads the text of an EDI file; `source` names it in messages ("FILE:LINE: reason").
EdiStation read_edi(std::istream& in, const std::string& source);
EdiStation read_edi_file(const std::filesystem::path& file);

// The EDI files of a folder (*.edi, any letter case), sorted by name; EdiError when there are none.
std::vector<std::filesystem::path> edi_files(const std::filesystem::path& folder);

// "DD:MM:SS.sss" (or "DD:MM", a sign first) or a decimal number of degrees; nullopt when it is
// neither.
std::optional<double> parse_degrees(const std::string& text);

// The sample with its values turned into axes at `azimuth` degrees from north (the grid's x):
// Z' = Q·Z·Qᵀ and T' = T·Qᵀ for the rotation Q between the two frames; the errors carried
// over as independent ones.
EdiSample in_axes(const EdiSample& s, double azimuth);

}  // namespace sheet::inversion
