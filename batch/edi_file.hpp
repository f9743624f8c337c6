// EDI files (the SEG MT/EMAP exchange standard of 1987) of a sweep: one file per response point
// holding all periods, in the units and the time convention MT software expects.
#pragma once
#include <complex>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/period_result.hpp"
#include "batch/survey_origin.hpp"
#include "batch/sweep_options.hpp"

namespace sheet::batch {

// What an EDI file says besides the responses: where the stations lie, the error floor its
// variances come from and the date it is written on.
struct EdiSettings {
    std::optional<SurveyOrigin> origin;       // none: stations placed by their offsets from 0°N 0°E
    double error_floor = kDefaultErrorFloor;  // the relative error the variances are made from
    std::string file_date;                    // YYYY-MM-DD, the date of ACQDATE and FILEDATE
};

// Today's date as YYYY-MM-DD (UTC).
std::string today();

// An impedance in ohm as EDI holds it: in field units, (mV/km)/nT = ohm·10⁴/(4π), and for the time
// factor e^(+iωt), that is the complex conjugate.
std::complex<double> edi_impedance(std::complex<double> Z);
// A tipper as EDI holds it: the complex conjugate (time factor e^(+iωt)).
std::complex<double> edi_tipper(std::complex<double> T);

// The EDI text of point `point` (its index in every period's list of points) with DATAID `id`:
// the sections >HEAD (the station's LAT, LONG, ELEV and the dates), >INFO, >=DEFINEMEAS (sensors
// placed relative to the station), >=MTSECT, the frequencies in descending order, the rotations,
// the impedance and tipper blocks each with its variances, >END. A singular value is EMPTY
// (1.0E32), with a line in >INFO.
std::string edi_text(const std::vector<PeriodResult>& periods, std::size_t point, const std::string& id,
                     const EdiSettings& settings);

// The file stems of the points, in the order of the points, also their DATAIDs: the point name
// with every character other than a letter, digit, '-', '_' or '.' turned into '_' and a leading
// '.' turned into '_' (no hidden files, no way up), at most 64 characters; "cell_<i>_<j>" for a
// point without a name; and "_<i>_<j>" (then "_2", "_3" ...) added where a stem is taken already,
// letter case ignored.
std::vector<std::string> edi_file_stems(const std::vector<PointTransfer>& points);

// Writes one EDI file per point into `folder` (created if missing), each under a temporary name
// renamed when complete. Throws std::runtime_error with a one-line reason on failure.
void write_edi_files(const std::filesystem::path& folder, const std::vector<PeriodResult>& periods,
                     const EdiSettings& settings);

}  // namespace sheet::batch
