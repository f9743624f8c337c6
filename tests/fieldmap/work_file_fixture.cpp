/*
 * Builds a complete work file for the field output tests by writing it through a RecordStore. The
 * store is opened as a new file, then the status word and the header record are written, then one
 * record per block of record_plan(NXY).work. Every plane is filled in by a per-cell function over
 * 1-based (i, j), laid out column by column. The status word and the header options come from
 * FixtureOptions, so a test can ask for a complete or half-finished file, with or without dipoles
 * and points.
 */
#include "work_file_fixture.hpp"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "common/record_store.hpp"
#include "common/work_file.hpp"

namespace sheet::testing {

namespace {

using CellValue = std::function<float(int i, int j)>;

// Puts cell (i, j) at index (i-1)*NY + (j-1), so j runs fastest; with NY = 32, cell (2, 3) lands
// at index 34.
std::vector<float> plane(int NX, int NY, const CellValue& value) {
    std::vector<float> a(static_cast<std::size_t>(NX) * NY);
    for (int i = 1; i <= NX; ++i) {
        for (int j = 1; j <= NY; ++j) a[static_cast<std::size_t>(i - 1) * NY + (j - 1)] = value(i, j);
    }
    return a;
}

// Writes one component of n floats as raw bytes. On failure, ASSERT_EQ inside a void helper
// returns only from this helper, and the caller goes on writing.
void write_real(RecordStore& store, std::int32_t record, std::vector<float> values) {
    const auto n = static_cast<std::int32_t>(values.size());
    ASSERT_EQ(store.write(record, 1, n, kWorkRecordLength, std::as_bytes(std::span(values))), 0);
}

// The real and imaginary planes are the two components of one record. The count n comes from the
// real plane alone; every caller builds both planes with plane(NX, NY, ...), so their lengths
// agree.
void write_complex(RecordStore& store, std::int32_t record, std::vector<float> re, std::vector<float> im) {
    const auto n = static_cast<std::int32_t>(re.size());
    ASSERT_EQ(store.write(record, 2, n, kWorkRecordLength, std::as_bytes(std::span(re)), std::as_bytes(std::span(im))),
              0);
}

// The source planes of the dipole mode: moments at the two dipole cells, zero elsewhere.
float dipole_source(const WorkHeader& h, int i, int j, const float (&moments)[2]) {
    // A cell listed as the header's k-th dipole cell gets moments[k]. Any other cell gets 0, so
    // with the default header (4,8) takes moments[0], (12,20) takes moments[1], and all other
    // cells are zero.
    for (int k = 0; k < h.NS_DPL; ++k) {
        if (h.IS_DPL[k] == i && h.JS_DPL[k] == j) return moments[k];
    }
    return 0.0f;
}

}  // namespace

// NXY and DXDY are derived here from NX, NY, DX and DY, so they always agree with them. The
// polarization angle is 30 only for polarization 'A' and 0 otherwise.
WorkHeader fixture_header(const FixtureOptions& o) {
    WorkHeader h;
    h.creator_tag = o.creator_tag;
    h.title = "Fieldmap fixture: smooth planes on a small grid";
    h.T = 100.0f;
    h.polarization = o.polarization;
    h.NX = o.NX;
    h.NY = o.NY;
    h.NXY = o.NX * o.NY;
    h.DX = 1000.0f;
    h.DY = 500.0f;
    h.DXDY = h.DX * h.DY;
    h.NLAYER = 2;
    h.DZ[0] = 0.0f;  // DZ0
    h.DZ[1] = 1500.0f;
    h.DZ[2] = 0.0f;
    h.SIGMA[1] = 0.01f;
    h.SIGMA[2] = 0.1f;
    h.Z = {1.5e-2f, -1.4e-2f};
    h.SYB = o.with_dipoles ? "EDIP" : "LOCL";
    h.SBL = "    ";
    // The dipole cells (4,8) and (12,20) are fixed and fit the default 16 x 32 grid; they are not
    // moved for smaller NX or NY options.
    if (o.with_dipoles) {
        h.NS_DPL = 2;
        h.IS_DPL[0] = 4;
        h.JS_DPL[0] = 8;
        h.IS_DPL[1] = 12;
        h.JS_DPL[1] = 20;
    }
    if (o.with_points) {
        h.NPOINT = 2;
        h.point_name[0] = "Centre";
        h.point_x[0] = 8.5f;
        h.point_y[0] = 16.5f;
        h.point_name[1] = "Corner s";
        h.point_x[1] = 3.0f;
        h.point_y[1] = 5.0f;
    }
    h.polarization_angle = o.polarization == 'A' ? 30.0f : 0.0f;
    return h;
}

// S rises by 1 per column and 0.5 per row: cell (1,1) gives 11.5 and cell (16,32) gives 42.
float fixture_s(int i, int j) { return 10.0f + static_cast<float>(i) + 0.5f * static_cast<float>(j); }

// The imaginary part is negative and grows with i*j. The real part, at (1,1), is 1e-3 * 1.08 =
// 1.08e-3.
float fixture_ex(int i, int j, bool imag) {
    return imag ? -5.0e-4f * (1.0f + 0.05f * static_cast<float>(i * j))
                : 1.0e-3f * (1.0f + 0.1f * static_cast<float>(i) - 0.02f * static_cast<float>(j));
}

// The real part vanishes along column i = 8.5 and row j = 16.5, which lie between cells, so no
// cell is exactly zero. The imaginary part is zero on row 10.
float fixture_ey(int i, int j, bool imag) {
    return imag ? 1.0e-4f * static_cast<float>(j - 10)
                : 2.0e-4f * (static_cast<float>(i) - 8.5f) * (static_cast<float>(j) - 16.5f) / 16.0f;
}

// Each block goes to the record number the plan gives it, so the order of the writes below does
// not set where a block lies in the file.
void write_fixture_work_file(const std::string& path, const FixtureOptions& o) {
    const WorkHeader h = fixture_header(o);
    const WorkFilePlan p = record_plan(h.NXY).work;
    RecordStore store;
    ASSERT_EQ(store.open('n', path), 0);
    // A complete file carries its status as text 3; an incomplete one carries the integer 2.
    ASSERT_EQ(o.complete ? write_status_text(store, 3) : write_status_integer(store, 2), 0);
    ASSERT_EQ(write_header_record(store, h), 0);
    const int NX = h.NX;
    const int NY = h.NY;
    // Returns a constant cell function; for example, at(1.0f) gives a normal Hy of 1 + 0i in every
    // cell.
    auto at = [](float value) { return [value](int, int) { return value; }; };
    write_complex(store, p.normal_hx, plane(NX, NY, at(0.0f)), plane(NX, NY, at(0.0f)));
    write_complex(store, p.normal_hy, plane(NX, NY, at(1.0f)), plane(NX, NY, at(0.0f)));
    write_complex(store, p.normal_hz, plane(NX, NY, at(0.0f)), plane(NX, NY, at(0.0f)));
    write_complex(store, p.total_hx, plane(NX, NY, [](int i, int) { return 1.0f + 0.01f * i; }),
                  plane(NX, NY, [](int, int j) { return 0.2f - 0.005f * j; }));
    write_complex(store, p.total_hy, plane(NX, NY, [](int, int j) { return -0.5f + 0.02f * j; }),
                  plane(NX, NY, [](int i, int) { return 0.01f * (i - 8); }));
    write_complex(store, p.total_hz, plane(NX, NY, [](int i, int) { return 0.01f * (i - 8.5f); }),
                  plane(NX, NY, [](int, int j) { return -0.003f * (j - 16.5f); }));
    write_real(store, p.normal_conductance, plane(NX, NY, at(10.0f)));
    // Index k of each array is the moment of the k-th dipole cell, for the x and y sources, real
    // and imaginary.
    const float xRe[2] = {2.0f, 1.0f}, xIm[2] = {0.5f, -0.25f};
    const float yRe[2] = {-1.0f, 0.0f}, yIm[2] = {0.25f, 0.125f};
    write_complex(store, p.source_x, plane(NX, NY, [&](int i, int j) { return dipole_source(h, i, j, xRe); }),
                  plane(NX, NY, [&](int i, int j) { return dipole_source(h, i, j, xIm); }));
    write_complex(store, p.source_y, plane(NX, NY, [&](int i, int j) { return dipole_source(h, i, j, yRe); }),
                  plane(NX, NY, [&](int i, int j) { return dipole_source(h, i, j, yIm); }));
    write_real(store, p.conductance, plane(NX, NY, fixture_s));
    write_complex(store, p.total_ex, plane(NX, NY, [](int i, int j) { return fixture_ex(i, j, false); }),
                  plane(NX, NY, [](int i, int j) { return fixture_ex(i, j, true); }));
    write_complex(store, p.total_ey, plane(NX, NY, [](int i, int j) { return fixture_ey(i, j, false); }),
                  plane(NX, NY, [](int i, int j) { return fixture_ey(i, j, true); }));
    // The close is checked as well, since a file that fails to close may be incomplete on disk.
    ASSERT_EQ(store.close(), 0);
}

}  // namespace sheet::testing
