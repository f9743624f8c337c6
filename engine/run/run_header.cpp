/*
 * Converts between a run's model, configuration and set-up values and the work file's header
 * record, in both directions. make_header copies those values into a WorkHeader, and write_header
 * stores it. read_header fetches the record text and parses it, accepting it only when it carries
 * the expected creator tag. restore_from_header checks the grid and the header's consistency
 * before it copies the carried fields back into the run. Every fatal problem here goes through
 * bad_header, which throws FatalError with the work file's name inside the program's message
 * markers.
 */
#include "engine/run/run_header.hpp"

#include <algorithm>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/work_file.hpp"
#include "common/work_reader.hpp"
#include "engine/hankel/normal_response.hpp"

namespace sheet::engine {

namespace {

template <class To, class From, std::size_t N, std::size_t M>
void copy_converted(const std::array<From, N>& from, std::array<To, M>& to) {
    // Both arrays must have the same length, so the transform below writes exactly the elements of
    // `to`; a mismatch fails at compile time.
    static_assert(N == M);
    // Each element is cast on its own, so arrays of different element types can be copied both
    // ways between model and header.
    std::transform(from.begin(), from.end(), to.begin(), [](From v) { return static_cast<To>(v); });
}

[[noreturn]] void bad_header(const WorkFile& work, const std::string& why) {
    throw FatalError("<<<  " + work.name + ": " + why + "  >>>");
}

void check_header(const SheetRun& run, const WorkHeader& h) {
    // The grid is checked first because everything restored afterwards assumes this run's planes;
    // a 64 x 32 header in a 64 x 64 run ends with "the work file holds a 64 x 32 grid, not 64 x
    // 64".
    if (h.NX != run.model.NX || h.NY != run.model.NY)
        bad_header(run.files.work, "the work file holds a " + std::to_string(h.NX) + " x " + std::to_string(h.NY) +
                                       " grid, not " + std::to_string(run.model.NX) + " x " +
                                       std::to_string(run.model.NY));
    // The checks of every program that reads a work file; a restart names no item.
    try {
        // A WorkFileError from either check becomes a FatalError with a general reason, so the
        // caller only ever sees FatalError.
        check_work_head(h, run.files.work.name);
        check_work_header(h, run.files.work.name);
    } catch (const WorkFileError&) {
        bad_header(run.files.work, "damaged header record");
    }
}

}  // namespace

// The model supplies the geometry, layers, dipoles and points; the configuration supplies the SBL
// and SYB texts; the set-up values supply S0, the FFT scratch sizes, the test values and the
// normal-section values.
WorkHeader make_header(const Model& m, const RunConfig& config, const SetUpValues& values) {
    WorkHeader h;
    h.title = m.title;
    h.T = m.T;
    h.polarization = m.polarization_id;
    h.NX = m.NX;
    h.NY = m.NY;
    h.NXY = m.NXY;
    h.DX = m.DX;
    h.DY = m.DY;
    h.DXDY = m.DXDY;
    h.NLAYER = m.NLAYER;
    copy_converted(m.DZ, h.DZ);
    copy_converted(m.SIGMA, h.SIGMA);
    // The header always describes a single sheet, index 0; the option word at the end is likewise
    // always 0.
    h.sheet_count = 1;
    h.sheet_index = 0;
    h.ZRECV = m.ZRECV;
    h.NS_DPL = m.NS_DPL;
    copy_converted(m.IS_DPL, h.IS_DPL);
    copy_converted(m.JS_DPL, h.JS_DPL);
    h.ZS_DPL = m.ZS_DPL;
    h.NPOINT = m.NPOINT;
    h.point_name = m.POINT;
    h.point_x = m.XPNT;
    h.point_y = m.YPNT;
    // Z is stored as one complex value so the restore can take its parts back with real() and
    // imag().
    h.Z = {values.normal.re_z, values.normal.im_z};
    h.SYB = config.SYB_text;
    h.SBL = config.SBL_text;
    h.fft_scratch = values.fft_scratch;
    h.IND_IN = m.IND_IN;
    h.option_word = 0;
    h.Snorm = m.Snorm;
    h.S0 = values.S0;
    h.SMLT = m.SMLT;
    h.Lambda0 = values.normal.lambda0;
    h.Zd = values.normal.z;
    h.Lambda0Single = values.normal.lambda0_single;
    h.test_values = values.test_values;
    h.polarization_angle = m.polarization_angle;
    return h;
}

void restore_from_header(SheetRun& run, const WorkHeader& h) {
    check_header(run, h);
    // The copy starts from the run's own model, so NX, NY and NXY (equal to the header's after
    // check_header) and every field the header lacks stay as they are.
    Model m = run.model;  // the grid of the mesh question
    m.title = h.title;
    // A shorter title is padded with spaces and a longer one cut, so the restored title always has
    // kTitleWidth characters.
    m.title.resize(kTitleWidth, ' ');
    m.T = h.T;
    m.polarization_id = h.polarization;
    m.polarization_angle = h.polarization_angle;
    m.DX = h.DX;
    m.DY = h.DY;
    m.DXDY = h.DXDY;
    m.NLAYER = h.NLAYER;
    copy_converted(h.DZ, m.DZ);
    copy_converted(h.SIGMA, m.SIGMA);
    // A work file of an earlier version may hold a thin gap of at most 1e-6 m: it is none.
    m.DZ0 = hankel::effective_gap(m.DZ[0]);
    // DZ[0] is set to the same gap as DZ0, so code reading either one sees the same first layer.
    m.DZ[0] = m.DZ0;
    m.ZRECV = h.ZRECV;
    m.NS_DPL = h.NS_DPL;
    copy_converted(h.IS_DPL, m.IS_DPL);
    copy_converted(h.JS_DPL, m.JS_DPL);
    m.ZS_DPL = h.ZS_DPL;
    m.NPOINT = h.NPOINT;
    m.POINT = h.point_name;
    m.XPNT = h.point_x;
    m.YPNT = h.point_y;
    m.IND_IN = h.IND_IN;
    m.Snorm = h.Snorm;
    m.SMLT = h.SMLT;
    // The whole model is replaced once, before the modes and set-up values are restored.
    run.set_model(m);
    // set_modes takes SBL first, then SYB.
    run.config.set_modes(h.SBL, h.SYB);
    run.set_up.S0 = h.S0;
    run.set_up.fft_scratch = h.fft_scratch;
    run.set_up.test_values = h.test_values;
    // The normal section is recomputed from T, the single-precision Lambda0 and Z; the next two
    // lines then put back the stored lambda0 and z over the recomputed ones.
    run.set_up.normal = hankel::normal_response_from_header(h.T, h.Lambda0Single, h.Z.real(), h.Z.imag());
    run.set_up.normal.lambda0 = h.Lambda0;
    run.set_up.normal.z = h.Zd;
}

void write_header(const Model& m, const RunConfig& config, const SetUpValues& values, const WorkFile& work) {
    // Any store status other than kOk ends the run.
    if (write_header_record(work.store(), make_header(m, config, values)) != RecordStore::kOk)
        throw FatalError("<<<  Cannot write the header record of " + work.name + "  >>>");
}

std::optional<WorkHeader> read_header(const WorkFile& work) {
    std::string text;
    // A missing header is not an error here; the caller decides, for instance by calling
    // no_header_error.
    if (read_header_text(work.store(), text) != RecordStore::kOk) return std::nullopt;
    try {
        WorkHeader header = parse_header(text);
        // The tag is compared after trimming; a header from another program gives nothing, just as
        // an unreadable one does.
        if (trimmed_tag(header.creator_tag) != "QX-PROG") return std::nullopt;
        return header;
    } catch (const fmt::FormatReadError&) {
        return std::nullopt;
    }
}

void no_header_error(const WorkFile& work) { bad_header(work, "no header record of a modelling run to restart from"); }

}  // namespace sheet::engine
