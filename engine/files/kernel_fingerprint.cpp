/*
 * Describes a kernel file by the values its spectra were computed from, built either from the
 * run's model or from the core's model at a period. fingerprint_record lays these values out as a
 * fixed-size tagged record, and the kernel step writes it after the last unit. A reusing run
 * checks the file size first, then parses that record and compares it field by field with its own
 * fingerprint. The verdict decides whether the run goes on, goes on with a warning or stops.
 * parse_record and fingerprint_record must keep the same field order.
 */
#include "engine/files/kernel_fingerprint.hpp"

#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include "common/errors.hpp"
#include "common/number_text.hpp"
#include "engine/hankel/normal_response.hpp"

namespace sheet::engine {

namespace {

constexpr std::string_view kTag = "QXKERNFP";

// Values laid end to end as raw little-endian bytes (the machine's order, as the store writes).
class RecordWriter {
public:
    // The caller's span must hold every value put; nothing here checks its length.
    explicit RecordWriter(std::span<std::byte> out) : out_(out) {}
    template <class T>
    void put(const T& value) {
        std::memcpy(out_.data() + at_, &value, sizeof value);
        at_ += sizeof value;
    }

private:
    std::span<std::byte> out_;
    std::size_t at_ = 0;
};

class RecordReader {
public:
    explicit RecordReader(std::span<const std::byte> in) : in_(in) {}
    template <class T>
    T get() {
        T value{};
        std::memcpy(&value, in_.data() + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }

private:
    std::span<const std::byte> in_;
    std::size_t at_ = 0;
};

// Size of the units alone: with 105 units and a 64 × 32 grid, 105 · 4 · 2048 = 860160 bytes.
std::uint64_t kernel_file_bytes(std::int32_t NX, std::int32_t NY) {
    return static_cast<std::uint64_t>(KernelFilePlan{}.units) * 4u * static_cast<std::uint64_t>(NX) *
           static_cast<std::uint64_t>(NY);
}

std::optional<KernelFingerprint> parse_record(std::span<const std::byte> record) {
    // A record without the tag is not a fingerprint; the fields after it are then not read at all.
    if (std::memcmp(record.data(), kTag.data(), kTag.size()) != 0) return std::nullopt;
    RecordReader in(record.subspan(kTag.size()));
    KernelFingerprint f;
    f.NX = in.get<std::int32_t>();
    f.NY = in.get<std::int32_t>();
    f.NLAYER = in.get<std::int32_t>();
    f.DX = in.get<float>();
    f.DY = in.get<float>();
    f.T = in.get<float>();
    f.Sn = in.get<float>();
    f.ZRECV = in.get<float>();
    // Read in exactly the order fingerprint_record writes them.
    f.DZ0 = in.get<double>();
    for (double& v : f.DZ) v = in.get<double>();
    for (double& v : f.SIGMA) v = in.get<double>();
    return f;
}

std::string pair(double file, double run) {
    return " (" + fmt::short_real(file) + " in the file, " + fmt::short_real(run) + " in this run)";
}

// The first value that differs, named for the message; empty when none does.
std::string difference(const KernelFingerprint& file, const KernelFingerprint& run) {
    if (file.NX != run.NX || file.NY != run.NY)
        return "its grid is " + std::to_string(file.NX) + " x " + std::to_string(file.NY);
    if (file.DX != run.DX) return "its DX differs" + pair(file.DX, run.DX);
    if (file.DY != run.DY) return "its DY differs" + pair(file.DY, run.DY);
    if (file.T != run.T) return "its period differs" + pair(file.T, run.T);
    if (file.NLAYER != run.NLAYER || file.DZ != run.DZ || file.SIGMA != run.SIGMA) return "its layered section differs";
    if (file.DZ0 != run.DZ0) return "its DZ0 differs" + pair(file.DZ0, run.DZ0);
    if (file.ZRECV != run.ZRECV) return "its ZRECV differs" + pair(file.ZRECV, run.ZRECV);
    if (file.Sn != run.Sn) return "its normal conductance SMLT*SNRM differs" + pair(file.Sn, run.Sn);
    return {};
}

}  // namespace

KernelFingerprint kernel_fingerprint(const Model& m) {
    KernelFingerprint f;
    f.NX = m.NX;
    f.NY = m.NY;
    f.DX = m.DX;
    f.DY = m.DY;
    f.T = m.T;
    f.Sn = m.Snorm;
    f.ZRECV = m.ZRECV;
    // Both overloads pass the gap through effective_gap, so the same deck gives equal DZ0 values.
    f.DZ0 = hankel::effective_gap(m.DZ0);
    f.NLAYER = m.NLAYER;
    // Fills from index 1 on, leaving index 0 at 0: with NLAYER 3 it sets DZ[1], DZ[2] and
    // SIGMA[1..3].
    for (int k = 2; k <= m.NLAYER + 1 && k <= kLayerEntries; ++k) {
        if (k <= m.NLAYER) f.DZ[k - 1] = m.DZ[k - 1];
        f.SIGMA[k - 1] = m.SIGMA[k - 1];
    }
    return f;
}

KernelFingerprint kernel_fingerprint(const core::Model& m, float period) {
    KernelFingerprint f;
    f.NX = m.grid.NX;
    f.NY = m.grid.NY;
    f.DX = m.grid.DX;
    f.DY = m.grid.DY;
    f.T = period;
    f.Sn = m.Snorm;
    f.ZRECV = m.receiver_level;
    f.DZ0 = hankel::effective_gap(m.earth.gap);
    f.NLAYER = m.earth.NLAYER();
    // DZ(k) and SIGMA(k) from k = 2 on: the conducting layers, then the half-space's SIGMA.
    const std::size_t entries = f.DZ.size() - 1;
    for (std::size_t k = 0; k < m.earth.thickness.size() && k < entries; ++k) f.DZ[k + 1] = m.earth.thickness[k];
    for (std::size_t k = 0; k < m.earth.conductivity.size() && k < entries; ++k)
        f.SIGMA[k + 1] = m.earth.conductivity[k];
    return f;
}

std::array<std::byte, kFingerprintBytes> fingerprint_record(const KernelFingerprint& f) {
    // Zero-initialized, then filled from the tag to the last SIGMA; the byte count matches
    // kFingerprintBytes.
    std::array<std::byte, kFingerprintBytes> record{};
    std::memcpy(record.data(), kTag.data(), kTag.size());
    RecordWriter out(std::span<std::byte>(record).subspan(kTag.size()));
    out.put(f.NX);
    out.put(f.NY);
    out.put(f.NLAYER);
    out.put(f.DX);
    out.put(f.DY);
    out.put(f.T);
    out.put(f.Sn);
    out.put(f.ZRECV);
    out.put(f.DZ0);
    for (double v : f.DZ) out.put(v);
    for (double v : f.SIGMA) out.put(v);
    return record;
}

KernelFileCheck check_kernel_file(std::istream& file, const KernelFingerprint& expected) {
    using Verdict = KernelFileCheck::Verdict;
    const std::uint64_t units = kernel_file_bytes(expected.NX, expected.NY);
    // Clears any earlier failure flags; otherwise the seeks below would do nothing.
    file.clear();
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    // A stream that cannot report its size, such as a file that did not open, counts as 0 bytes
    // and so gives a mismatch.
    const std::uint64_t size = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    // The exact size of the units with no record appended marks a file from before fingerprints.
    if (size == units) return {Verdict::Unmarked, {}};
    if (size != units + kFingerprintBytes)
        return {Verdict::Mismatch, "it holds " + std::to_string(size) + " bytes, where the kernels of a " +
                                       std::to_string(expected.NX) + " x " + std::to_string(expected.NY) +
                                       " grid take " + std::to_string(units)};
    std::array<std::byte, kFingerprintBytes> record{};
    // The record starts right after the last unit's byte.
    file.seekg(static_cast<std::streamoff>(units));
    file.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
    // A short or failed read of the record also counts as a mismatch.
    if (!file) return {Verdict::Mismatch, "its fingerprint record cannot be read"};
    const std::optional<KernelFingerprint> found = parse_record(record);
    if (!found) return {Verdict::Mismatch, "its last record is no fingerprint"};
    std::string differs = difference(*found, expected);
    if (!differs.empty()) return {Verdict::Mismatch, std::move(differs)};
    return {Verdict::Matches, {}};
}

void write_kernel_fingerprint(const Model& m, const KernelFile& kernel) {
    const std::array<std::byte, kFingerprintBytes> record = fingerprint_record(kernel_fingerprint(m));
    const KernelFilePlan& k = kernel.plan();
    constexpr auto words = static_cast<std::int32_t>(kFingerprintBytes / 4);
    // Written as the record after the last unit, k.units + 1, in 4-byte words.
    if (kernel.store().write(k.units + 1, 1, words, k.record_length, record) != RecordStore::kOk)
        throw FatalError("<<<  Cannot write the fingerprint record of " + kernel.name + "  >>>");
}

void check_reused_kernel_file(const Model& m, const KernelFile& kernel, Console& console) {
    // Opened again by name as a separate stream, so the check reads the bytes now in the file.
    std::ifstream file(kernel.name, std::ios::binary);
    const KernelFileCheck check = check_kernel_file(file, kernel_fingerprint(m));
    switch (check.verdict) {
        case KernelFileCheck::Verdict::Matches:
            return;
        case KernelFileCheck::Verdict::Unmarked:
            console.write("(/,A)", {" <<<  Warning: " + kernel.name +
                                    " carries no fingerprint of the run it was made for; it is used unchecked  >>>"});
            return;
        case KernelFileCheck::Verdict::Mismatch:
            // A mismatch stops the run and names the first difference found.
            throw FatalError("<<<  The kernel file " + kernel.name + " was not made for this run: " + check.reason +
                             "; start from step 0 to compute it  >>>");
    }
}

}  // namespace sheet::engine
