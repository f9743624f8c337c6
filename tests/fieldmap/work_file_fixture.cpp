#include "work_file_fixture.hpp"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "common/record_store.hpp"
#include "common/work_file.hpp"

namespace sheet::testing {

namespace {

using CellValue = std::function<float(int i, int j)>;

std::vector<float> plane(int NX, int NY, const CellValue& value) {
    std::vector<float> a(static_cast<std::size_t>(NX) * NY);
    for (int i = 1; i <= NX; ++i) {
        for (int j = 1; j <= NY; ++j) a[static_cast<std::size_t>(i - 1) * NY + (j - 1)] = value(i, j);
    }
    return a;
}

void writeReal(RecordStore& store, std::int32_t record, std::vector<float> values) {
    const auto n = static_cast<std::int32_t>(values.size());
    ASSERT_EQ(store.write(record, 1, n, kWorkRecordLength, std::as_bytes(std::span(values))), 0);
}

void writeComplex(RecordStore& store, std::int32_t record, std::vector<float> re, std::vector<float> im) {
    const auto n = static_cast<std::int32_t>(re.size());
    ASSERT_EQ(store.write(record, 2, n, kWorkRecordLength, std::as_bytes(std::span(re)),
                          std::as_bytes(std::span(im))),
              0);
}

// The source planes of the dipole mode: moments at the two dipole cells, zero elsewhere.
float dipoleSource(const WorkHeader& h, int i, int j, const float (&moments)[2]) {
    for (int k = 0; k < h.NS_DPL; ++k) {
        if (h.IS_DPL[k] == i && h.JS_DPL[k] == j) return moments[k];
    }
    return 0.0f;
}

}  // namespace

WorkHeader fixtureHeader(const FixtureOptions& o) {
    WorkHeader h;
    h.creatorTag = o.creatorTag;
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
    h.SYB = o.withDipoles ? "EDIP" : "LOCL";
    h.SBL = "    ";
    if (o.withDipoles) {
        h.NS_DPL = 2;
        h.IS_DPL[0] = 4;
        h.JS_DPL[0] = 8;
        h.IS_DPL[1] = 12;
        h.JS_DPL[1] = 20;
    }
    if (o.withPoints) {
        h.NPOINT = 2;
        h.pointName[0] = "Centre";
        h.pointX[0] = 8.5f;
        h.pointY[0] = 16.5f;
        h.pointName[1] = "Corner s";
        h.pointX[1] = 3.0f;
        h.pointY[1] = 5.0f;
    }
    h.polarizationAngle = o.polarization == 'A' ? 30.0f : 0.0f;
    return h;
}

float fixtureS(int i, int j) { return 10.0f + static_cast<float>(i) + 0.5f * static_cast<float>(j); }

float fixtureEx(int i, int j, bool imag) {
    return imag ? -5.0e-4f * (1.0f + 0.05f * static_cast<float>(i * j))
                : 1.0e-3f * (1.0f + 0.1f * static_cast<float>(i) - 0.02f * static_cast<float>(j));
}

float fixtureEy(int i, int j, bool imag) {
    return imag ? 1.0e-4f * static_cast<float>(j - 10)
                : 2.0e-4f * (static_cast<float>(i) - 8.5f) * (static_cast<float>(j) - 16.5f) / 16.0f;
}

void writeFixtureWorkFile(const std::string& path, const FixtureOptions& o) {
    const WorkHeader h = fixtureHeader(o);
    const WorkFilePlan p = recordPlan(h.NXY).work;
    RecordStore store;
    ASSERT_EQ(store.open('n', path), 0);
    ASSERT_EQ(o.complete ? writeStatusText(store, 3) : writeStatusInteger(store, 2), 0);
    ASSERT_EQ(writeHeaderRecord(store, h), 0);
    const int NX = h.NX;
    const int NY = h.NY;
    auto at = [](float value) { return [value](int, int) { return value; }; };
    writeComplex(store, p.normalHx, plane(NX, NY, at(0.0f)), plane(NX, NY, at(0.0f)));
    writeComplex(store, p.normalHy, plane(NX, NY, at(1.0f)), plane(NX, NY, at(0.0f)));
    writeComplex(store, p.normalHz, plane(NX, NY, at(0.0f)), plane(NX, NY, at(0.0f)));
    writeComplex(store, p.totalHx, plane(NX, NY, [](int i, int) { return 1.0f + 0.01f * i; }),
                 plane(NX, NY, [](int, int j) { return 0.2f - 0.005f * j; }));
    writeComplex(store, p.totalHy, plane(NX, NY, [](int, int j) { return -0.5f + 0.02f * j; }),
                 plane(NX, NY, [](int i, int) { return 0.01f * (i - 8); }));
    writeComplex(store, p.totalHz, plane(NX, NY, [](int i, int) { return 0.01f * (i - 8.5f); }),
                 plane(NX, NY, [](int, int j) { return -0.003f * (j - 16.5f); }));
    writeReal(store, p.normalConductance, plane(NX, NY, at(10.0f)));
    const float xRe[2] = {2.0f, 1.0f}, xIm[2] = {0.5f, -0.25f};
    const float yRe[2] = {-1.0f, 0.0f}, yIm[2] = {0.25f, 0.125f};
    writeComplex(store, p.sourceX, plane(NX, NY, [&](int i, int j) { return dipoleSource(h, i, j, xRe); }),
                 plane(NX, NY, [&](int i, int j) { return dipoleSource(h, i, j, xIm); }));
    writeComplex(store, p.sourceY, plane(NX, NY, [&](int i, int j) { return dipoleSource(h, i, j, yRe); }),
                 plane(NX, NY, [&](int i, int j) { return dipoleSource(h, i, j, yIm); }));
    writeReal(store, p.conductance, plane(NX, NY, fixtureS));
    writeComplex(store, p.totalEx, plane(NX, NY, [](int i, int j) { return fixtureEx(i, j, false); }),
                 plane(NX, NY, [](int i, int j) { return fixtureEx(i, j, true); }));
    writeComplex(store, p.totalEy, plane(NX, NY, [](int i, int j) { return fixtureEy(i, j, false); }),
                 plane(NX, NY, [](int i, int j) { return fixtureEy(i, j, true); }));
    ASSERT_EQ(store.close(), 0);
}

}  // namespace sheet::testing
