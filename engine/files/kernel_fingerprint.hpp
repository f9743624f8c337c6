// The fingerprint of a kernel file: the values its spectra were computed from. The kernel step
// writes it as a small record after the last unit; a later run that reuses the file
// (NBSTEP = -1) checks it, so that spectra of another grid, period, section or sheet never pass
// for this run's operator.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <string>

#include "common/console.hpp"
#include "engine/core/model.hpp"
#include "engine/files/run_files.hpp"
#include "engine/model/model.hpp"

namespace sheet::engine {

struct KernelFingerprint {
    std::int32_t NX = 0, NY = 0;
    float DX = 0.0f, DY = 0.0f;
    float T = 0.0f;      // period, s
    float Sn = 0.0f;     // the sheet the spectra hold: the normal conductance SMLT·SNRM
    float ZRECV = 0.0f;  // receiver level
    double DZ0 = 0.0;    // the gap as the kernel step takes it (0 for the thin sheet)
    std::int32_t NLAYER = 0;
    // The section below the gap: DZ(2..NLAYER) and SIGMA(2..NLAYER+1); every other entry is 0.
    std::array<double, kLayerEntries> DZ{}, SIGMA{};

    bool operator==(const KernelFingerprint&) const = default;
};

// The fingerprint of the run's model.
KernelFingerprint kernel_fingerprint(const Model& m);
// The fingerprint of an operator of the core's model `m` at `period`: the same values as the
// run's for the same deck and period.
KernelFingerprint kernel_fingerprint(const core::Model& m, float period);

// The record: the tag "QXKERNFP", then NX, NY, NLAYER (4-byte integers), DX, DY, T, Sn, ZRECV
// (4-byte reals), DZ0, DZ(1..23), SIGMA(1..23) (8-byte reals), all little-endian.
inline constexpr std::size_t kFingerprintBytes = 8 + 3 * 4 + 5 * 4 + 8 * (1 + 2 * kLayerEntries);
std::array<std::byte, kFingerprintBytes> fingerprint_record(const KernelFingerprint& f);

// What a reusing run finds in a kernel file.
struct KernelFileCheck {
    enum class Verdict {
        Matches,   // the fingerprint is this run's
        Unmarked,  // a file of the right size from before fingerprints: used with a warning
        Mismatch,  // another run's file, or no kernel file at all
    };
    Verdict verdict = Verdict::Mismatch;
    std::string reason;  // for a mismatch: what differs, for the message
};

// Checks the bytes of a kernel file against this run's fingerprint: its size for the grid
// (105 units of 4·NX·NY bytes, with or without the fingerprint record after them), then the
// record. Reads only the stream's size and its last record; any content is safe to give it.
KernelFileCheck check_kernel_file(std::istream& file, const KernelFingerprint& expected);

// The kernel step's part: the fingerprint record written after the last unit of the open kernel file.
void write_kernel_fingerprint(const Model& m, const KernelFile& kernel);

// NBSTEP = -1: the kernel file must belong to this run (model input done). A mismatch ends
// the run; a file without a fingerprint is used after a warning line on the screen.
void check_reused_kernel_file(const Model& m, const KernelFile& kernel, Console& console);

}  // namespace sheet::engine
