// The answer files through which the batch driver runs the modelling engine ("task") and the
// diagram step ("diag") without a user, and the names of the files each period makes.
#pragma once
#include <string>

#include "common/name_field.hpp"

namespace sheet::batch {

// The period tag k of period i (1-based): the number without blanks, "1".."9", "10".."100".
std::string period_tag(int i);

// The files of one period.
struct PeriodFiles {
    explicit PeriodFiles(int i);

    std::string tag;
    std::string print_x, print_y;    // engine reports "pr_"k"x.prn", "pr_"k"y.prn" (kept)
    std::string report_x, report_y;  // the names the engine opens them under, "PR_"k"X.PRN", ...
    std::string work_x, work_y;      // work files "wr_"k"x.wkf", "wr_"k"y.wkf" (removed at the end)
    std::string diagram;             // the diagram step's print-file answer "diag"k
    std::string diagram_report;      // the report it creates, "DIAG"k".PRN" (kept)
};

inline constexpr const char* kTaskFile = "task";
inline constexpr const char* kDiagFile = "diag";
inline constexpr const char* kKernelFile = "gkrn.wkg";

enum class Polarization { X, Y };

// What an engine run is asked: the mesh, the model deck (its 32-character field) and the period.
struct EngineRun {
    int NX = 0;
    int NY = 0;
    NameField DATAFN{NameField::kShortWidth};
    float T = 0.0F;
};

// The ten answer lines of an engine run, one per prompt of the modelling program:
//   (I3,1X,I3) NX, NY; (A) print file; (A) DATAFN; (A) work file; (A) "gkrn.wkg";
//   (A) "intllocl"; (A1)/(A2) NBSTEP 0 (X: creates the kernel file) or -1 (Y: reuses it);
//   (F6.4,1X,I4) EPS0 = 0.001, IT_MAX = 1000; (1P,E12.5) T; (A) "X" or "Y".
std::string engine_answers(const EngineRun& run, const PeriodFiles& files, Polarization pol);

// The period T as an engine run reads it back from its answer line (1P,E12.5): six digits.
float period_as_answered(float T);

// The five answer lines of the diagram step: "diag"k, the X and Y work files, the option word
// "00112111" and the point file (its 32-character field).
std::string diagram_answers(const PeriodFiles& files, const NameField& point_file);

}  // namespace sheet::batch
