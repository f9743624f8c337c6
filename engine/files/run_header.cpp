/*
 * Converts between a run's in-memory model and state and the header record of its work file.
 * make_header copies the model, the normal response, the config mode texts and run-wide values
 * into a WorkHeader, and write_header stores that record. read_header parses the stored text and
 * yields nothing when the read fails, the text does not parse or the creator tag differs.
 * restore_from_header checks a header against the run's grid and copies it back into the run,
 * keeping the run's own grid.
 */
#include "engine/files/run_header.hpp"

#include <algorithm>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/work_file.hpp"
#include "engine/hankel/normal_response.hpp"

namespace sheet::engine {

namespace {

// The static_assert makes a length mismatch a compile error; each element goes through
// static_cast, so a narrowing conversion silently loses precision.
template <class To, class From, std::size_t N, std::size_t M>
void copy_converted(const std::array<From, N>& from, std::array<To, M>& to) {
    static_assert(N == M);
    std::transform(from.begin(), from.end(), to.begin(), [](From v) { return static_cast<To>(v); });
}

// Reports the work file name and the reason inside the same "<<< >>>" markers as the write failure
// below.
[[noreturn]] void bad_header(const SheetRun& run, const std::string& why) {
    throw FatalError("<<<  " + run.workFileName + ": " + why + "  >>>");
}

void check_header(const SheetRun& run, const WorkHeader& h) {
    // The grid must match exactly, because restore keeps the run's NX, NY and NXY instead of
    // reading them from the header.
    if (h.NX != run.model.NX || h.NY != run.model.NY)
        bad_header(run, "the work file holds a " + std::to_string(h.NX) + " x " + std::to_string(h.NY) +
                            " grid, not " + std::to_string(run.model.NX) + " x " + std::to_string(run.model.NY));
    // Counts outside their bounds mark the record as damaged, for example NLAYER 0 or a negative
    // NPOINT, and stop the restore before any field is copied.
    if (h.NLAYER < 1 || h.NLAYER > kMaxLayers || h.NPOINT < 0 || h.NPOINT > kMaxPoints || h.NS_DPL < 0 ||
        h.NS_DPL > kMaxDipoles)
        bad_header(run, "damaged header record");
}

}  // namespace

WorkHeader make_header(const SheetRun& run) {
    const Model& m = run.model;
    WorkHeader h;
    h.title = m.title;
    h.T = m.T;
    h.polarization = m.polarizationId;
    h.NX = m.NX;
    h.NY = m.NY;
    h.NXY = m.NXY;
    h.DX = m.DX;
    h.DY = m.DY;
    h.DXDY = m.DXDY;
    h.NLAYER = m.NLAYER;
    copy_converted(m.DZ, h.DZ);
    copy_converted(m.SIGMA, h.SIGMA);
    // A header always describes one sheet, index 0.
    h.sheetCount = 1;
    h.sheetIndex = 0;
    h.ZRECV = m.ZRECV;
    h.NS_DPL = m.NS_DPL;
    copy_converted(m.IS_DPL, h.IS_DPL);
    copy_converted(m.JS_DPL, h.JS_DPL);
    h.ZS_DPL = m.ZS_DPL;
    h.NPOINT = m.NPOINT;
    h.pointName = m.POINT;
    h.pointX = m.XPNT;
    h.pointY = m.YPNT;
    // Z is stored as one complex value and split into real and imaginary parts again on restore.
    h.Z = {run.normal.re_z, run.normal.im_z};
    h.SYB = run.config.SYB_text;
    h.SBL = run.config.SBL_text;
    h.fftScratch = run.fftScratch;
    h.IND_IN = m.IND_IN;
    // The option word is always written as 0, and restore does not read it back.
    h.optionWord = 0;
    h.Snorm = m.Snorm;
    h.S0 = run.S0;
    h.SMLT = m.SMLT;
    h.Lambda0 = run.normal.lambda0;
    h.Zd = run.normal.z;
    h.Lambda0Single = run.normal.lambda0_single;
    h.testValues = run.testValues;
    h.polarizationAngle = m.polarizationAngle;
    return h;
}

void restore_from_header(SheetRun& run, const WorkHeader& h) {
    check_header(run, h);
    // Fields not assigned below keep the run's current values.
    Model m = run.model;  // the grid of the mesh question
    m.title = h.title;
    // Pads with spaces or cuts, so the title is always exactly kTitleWidth characters long.
    m.title.resize(kTitleWidth, ' ');
    m.T = h.T;
    m.polarizationId = h.polarization;
    m.polarizationAngle = h.polarizationAngle;
    m.DX = h.DX;
    m.DY = h.DY;
    m.DXDY = h.DXDY;
    m.NLAYER = h.NLAYER;
    copy_converted(h.DZ, m.DZ);
    copy_converted(h.SIGMA, m.SIGMA);
    // A work file of an earlier version may hold a thin gap of at most 1e-6 m: it is none.
    m.DZ0 = hankel::effective_gap(m.DZ[0]);
    // Keeps DZ0 and the first layer thickness equal.
    m.DZ[0] = m.DZ0;
    m.ZRECV = h.ZRECV;
    m.NS_DPL = h.NS_DPL;
    copy_converted(h.IS_DPL, m.IS_DPL);
    copy_converted(h.JS_DPL, m.JS_DPL);
    m.ZS_DPL = h.ZS_DPL;
    m.NPOINT = h.NPOINT;
    m.POINT = h.pointName;
    m.XPNT = h.pointX;
    m.YPNT = h.pointY;
    m.IND_IN = h.IND_IN;
    m.Snorm = h.Snorm;
    m.SMLT = h.SMLT;
    // The finished model is handed over in one call, after every field has been assigned.
    run.set_model(m);
    run.config.set_modes(h.SBL, h.SYB);
    run.S0 = h.S0;
    run.fftScratch = h.fftScratch;
    run.testValues = h.testValues;
    // The rebuild sets lambda0 and z from the other stored values, so the two assignments after it
    // must come last or they would be overwritten.
    run.normal = hankel::normal_response_from_header(h.T, h.Lambda0Single, h.Z.real(), h.Z.imag());
    run.normal.lambda0 = h.Lambda0;
    run.normal.z = h.Zd;
}

void write_header(SheetRun& run) {
    if (writeHeaderRecord(run.work(), make_header(run)) != RecordStore::kOk)
        throw FatalError("<<<  Cannot write the header record of " + run.workFileName + "  >>>");
}

std::optional<WorkHeader> read_header(SheetRun& run) {
    std::string text;
    // A failed read yields no header rather than an exception, so the caller chooses what to do,
    // for example call no_header_error.
    if (readHeaderText(run.work(), text) != RecordStore::kOk) return std::nullopt;
    try {
        WorkHeader header = parseHeader(text);
        if (trimmedTag(header.creatorTag) != "QX-PROG") return std::nullopt;
        return header;
    } catch (const fmt::FormatReadError&) {
        return std::nullopt;
    }
}

void no_header_error(const SheetRun& run) { bad_header(run, "no header record of a modelling run to restart from"); }

}  // namespace sheet::engine
