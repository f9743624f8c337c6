/*
 * Builds synthetic work file pairs for the diagram tests. `sample_file` puts together a header,
 * two iteration slots and twelve data blocks whose values come from closed-form formulas per cell,
 * so report figures can be predicted. `write_work_file` stores any spec through RecordStore: the
 * status string as record 1, then the header, the iteration state and each block at its own
 * record. A block with an empty `im` is stored as one real plane, otherwise as two planes. Cells
 * run with j fastest, at index (i-1)*kNY + (j-1).
 */
#include "work_file_fixture.hpp"

#include <gtest/gtest.h>

#include "common/edit_list.hpp"
#include "common/record_store.hpp"
#include "common/work_file.hpp"

namespace sheet::diagram::testing {

namespace {

using Cd = std::complex<double>;

Cf to_float(Cd w) { return {static_cast<float>(w.real()), static_cast<float>(w.imag())}; }

// The horizontal magnetic field of polarization k at cell (i, j).
std::array<Cd, 2> horizontal_h(int k, int i, int j) {
    // In polarization 1 Hx is near 1 and Hy is small; in polarization 2 it is the other way round.
    // At cell (5,5) polarization 2 is exactly twice polarization 1, so the two fields are parallel
    // there.
    const std::array<Cd, 2> first{Cd(1.0 + 0.01 * i, 0.02), Cd(0.1, -0.05 + 0.001 * j)};
    if (k == 1) return first;
    if (i == 5 && j == 5) return {2.0 * first[0], 2.0 * first[1]};
    return {Cd(-0.2, 0.01 * j), Cd(1.0, 0.03 + 0.002 * i)};
}

}  // namespace

// ASSERT_* in a void function returns only from this function on failure, possibly leaving a
// partial file; the calling test goes on.
void write_work_file(const std::string& path, const WorkFileSpec& spec) {
    RecordStore store;
    ASSERT_EQ(store.open('n', path), 0);
    std::string status = spec.status;
    // The status string is written as record 1, ahead of the header.
    ASSERT_EQ(store.write(1, 1, 1, kWorkRecordLength, store_bytes(status)), 0);
    ASSERT_EQ(write_header_record(store, spec.header), 0);
    ASSERT_EQ(write_iteration_state(store, spec.slots, kIterationStateShort), 0);
    for (const Block& b : spec.blocks) {
        std::vector<float> re = b.re;
        std::vector<float> im = b.im;
        // K is taken from `re` alone, so a complex block's `im` must have the same length.
        const auto K = static_cast<std::int32_t>(re.size());
        // An empty `im` selects the one-plane write.
        if (im.empty()) {
            ASSERT_EQ(store.write(b.record, 1, K, kWorkRecordLength, store_bytes(std::span(re))), 0);
        } else {
            ASSERT_EQ(
                store.write(b.record, 2, K, kWorkRecordLength, store_bytes(std::span(re)), store_bytes(std::span(im))),
                0);
        }
    }
    ASSERT_EQ(store.close(), 0);
}

WorkHeader sample_header(char polarization, const std::string& tag) {
    WorkHeader h;
    // The tag and title are padded to fixed widths of 16 and 80 characters.
    h.creator_tag = fmt::field(tag, 16);
    h.title = fmt::field("Sample block model for the diagram report", 80);
    h.T = 100.0F;
    h.polarization = polarization;
    h.NX = kNX;
    h.NY = kNY;
    h.NXY = kNXY;
    h.DX = 1000.0F;
    h.DY = 1000.0F;
    h.DXDY = 1.0e6F;
    h.NLAYER = 3;
    h.DZ[0] = 0.0F;  // the gap DZ0
    h.DZ[1] = 500.0F;
    h.DZ[2] = 2000.0F;
    // Conductivities of the three layers go in entries 1 to 3; entry 0 is not set.
    h.SIGMA[1] = 0.01F;
    h.SIGMA[2] = 0.1F;
    h.SIGMA[3] = 1.0F;
    h.NS_DPL = 2;
    h.IS_DPL[0] = 3;
    h.JS_DPL[0] = 4;
    h.IS_DPL[1] = 30;
    h.JS_DPL[1] = 12;
    h.NPOINT = 2;
    // All names are blanked to 20 spaces before the two stations are filled in.
    for (auto& name : h.point_name) name = std::string(20, ' ');
    h.point_name[0] = fmt::field("Station A", 20);
    h.point_name[1] = fmt::field("Station B", 20);
    h.point_x[0] = 4.5F;
    h.point_y[0] = 3.25F;
    h.point_x[1] = 16.0F;
    h.point_y[1] = 8.0F;
    // The same impedance as `z0` in `sample_fields`.
    h.Z = {1.234e-3F, 5.678e-4F};
    h.SYB = "LOCL";
    h.SBL = "INTL";
    h.Snorm = 10.0F;
    h.S0 = 10.0F;
    h.SMLT = 1.0F;
    return h;
}

// The impedance entries vary linearly with i or j, E = Z·H and Hz = V·H. Normal H is (1,0) for k
// == 1 and (0,1) otherwise.
CellFields sample_fields(int k, int i, int j) {
    const Cd zxx = 1e-4 * (i - 16.3) / 16.0 * Cd(1.0, -0.5);
    const Cd zxy = 1e-3 * (1.0 + i / 100.0) * Cd(1.0, 1.0);
    const Cd zyx = -1e-3 * (1.0 + j / 100.0) * Cd(1.0, 1.0);
    const Cd zyy = 1e-4 * (j - 8.3) / 8.0 * Cd(0.5, 1.0);
    const Cd vzx = 0.01 * (i - 16.3) * Cd(1.0, 0.2);
    const Cd vzy = 0.005 * (j - 8.3) * Cd(0.3, -1.0);
    const auto [hx, hy] = horizontal_h(k, i, j);

    CellFields f;
    f.normal_s = 10.0F;
    const Cd z0(1.234e-3, 5.678e-4);
    const Cd h0x = k == 1 ? Cd(1.0, 0.0) : Cd(0.0, 0.0);
    const Cd h0y = k == 1 ? Cd(0.0, 0.0) : Cd(1.0, 0.0);
    // E0 = Z0 (H0 x z): (0, -Z0) for H0 = (1, 0), (Z0, 0) for H0 = (0, 1).
    f.source_x = k == 1 ? Cf() : to_float(z0);
    f.source_y = k == 1 ? to_float(-z0) : Cf();
    f.normal_hx = to_float(h0x);
    f.normal_hy = to_float(h0y);
    // Zero on the diagonal i == j; for example, cell (3,2) gives 1e-6i.
    f.normal_hz = Cf(0.0F, 1e-6F * static_cast<float>(i - j));
    // Cell (3,2) gives 10 + 3 + 1 = 14.
    f.S = static_cast<float>(10.0 + i + 0.5 * j);
    f.Ex = to_float(zxx * hx + zxy * hy);
    f.Ey = to_float(zyx * hx + zyy * hy);
    f.Hx = to_float(hx);
    f.Hy = to_float(hy);
    f.Hz = to_float(vzx * hx + vzy * hy);
    return f;
}

// The member pointer picks the field, and `sample_fields` is recomputed for every cell.
Block real_block(std::int32_t record, int k, float CellFields::*member) {
    Block b{record, std::vector<float>(kNXY), {}};
    for (int i = 1; i <= kNX; ++i) {
        for (int j = 1; j <= kNY; ++j) {
            // For example, cell (2,1) lands at index kNY, just after the whole first column.
            b.re[static_cast<std::size_t>((i - 1) * kNY + (j - 1))] = sample_fields(k, i, j).*member;
        }
    }
    return b;
}

Block complex_block(std::int32_t record, int k, Cf CellFields::*member) {
    Block b{record, std::vector<float>(kNXY), std::vector<float>(kNXY)};
    for (int i = 1; i <= kNX; ++i) {
        for (int j = 1; j <= kNY; ++j) {
            const auto at = static_cast<std::size_t>((i - 1) * kNY + (j - 1));
            const Cf w = sample_fields(k, i, j).*member;
            b.re[at] = w.real();
            b.im[at] = w.imag();
        }
    }
    return b;
}

std::vector<Block> own_blocks(int k) {
    // Record numbers come from `record_plan` for kNXY cells; each block carries its record, so the
    // order of the list does not matter to the writer.
    const WorkFilePlan p = record_plan(kNXY).work;
    return {complex_block(p.normal_hx, k, &CellFields::normal_hx),
            complex_block(p.normal_hy, k, &CellFields::normal_hy),
            complex_block(p.normal_hz, k, &CellFields::normal_hz),
            complex_block(p.total_hx, k, &CellFields::Hx),
            complex_block(p.total_hy, k, &CellFields::Hy),
            complex_block(p.total_hz, k, &CellFields::Hz),
            real_block(p.normal_conductance, k, &CellFields::normal_s),
            complex_block(p.source_x, k, &CellFields::source_x),
            complex_block(p.source_y, k, &CellFields::source_y),
            real_block(p.conductance, k, &CellFields::S),
            complex_block(p.total_ex, k, &CellFields::Ex),
            complex_block(p.total_ey, k, &CellFields::Ey)};
}

WorkFileSpec sample_file(int k) {
    WorkFileSpec spec;
    spec.header = sample_header(k == 1 ? 'X' : 'Y');
    // The second file doubles the first two slot values and halves the last two.
    const float scale = k == 1 ? 1.0F : 2.0F;
    spec.slots[0] = {6, 8, 7 * k, 1.2345e-2F * scale, 3.4567e-1F * scale, 8.9e-4F / scale, 0.98765F / scale};
    // The second slot has all four values at 1 in both files.
    spec.slots[1] = {10, 12, 7 * k - 1, 1.0F, 1.0F, 1.0F, 1.0F};
    spec.blocks = own_blocks(k);
    return spec;
}

}  // namespace sheet::diagram::testing
