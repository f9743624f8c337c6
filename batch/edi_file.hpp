// EDI files (the SEG MT/EMAP exchange standard of 1987) of a sweep: one file per response point
// holding all periods, in the units and the time convention MT software expects.
#pragma once
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/period_result.hpp"

namespace sheet::batch {

// An impedance in ohm as EDI holds it: in field units, (mV/km)/nT = ohm·10⁴/(4π), and for the time
// factor e^(+iωt), that is the complex conjugate.
std::complex<double> edi_impedance(std::complex<double> Z);
// A tipper as EDI holds it: the complex conjugate (time factor e^(+iωt)).
std::complex<double> edi_tipper(std::complex<double> T);

// The EDI text of point `point` (its index in every period's list of points): the sections
// >HEAD, >INFO, >=DEFINEMEAS, >=MTSECT, the frequencies in descending order, the rotations, the
// impedance and tipper blocks, >END. A singular value is EMPTY (1.0E32), with a line in >INFO.
std::string edi_text(const std::vector<PeriodResult>& periods, std::size_t point);

// The file names of the points, in the order of the points: the point name with every character
// other than a letter, digit, '-', '_' or '.' turned into '_', "cell_<i>_<j>" for a point without
// a name, and "_<i>_<j>" added where a name is taken already; each with ".edi".
std::vector<std::string> edi_file_names(const std::vector<PointTransfer>& points);

}  // namespace sheet::batch
