// The check of a kernel file that a run reuses (NBSTEP = -1): any bytes against the fingerprint
// of a 2 x 1 grid, whose file is 105 units of 8 bytes and the fingerprint record.
#include <sstream>
#include <string>

#include "engine/files/kernel_fingerprint.hpp"
#include "fuzz/fuzz_input.hpp"

namespace {

sheet::engine::KernelFingerprint run_fingerprint() {
    sheet::engine::KernelFingerprint f;
    f.NX = 2;
    f.NY = 1;
    f.DX = 1000.0f;
    f.DY = 500.0f;
    f.T = 100.0f;
    f.Sn = 10.0f;
    f.ZRECV = -1.0f;
    f.DZ0 = 0.0;
    f.NLAYER = 2;
    f.DZ[1] = 1000.0;
    f.SIGMA[1] = 0.01;
    f.SIGMA[2] = 0.1;
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const sheet::engine::KernelFingerprint expected = run_fingerprint();
    std::istringstream file{std::string(sheet::fuzz::bytes(data, size))};
    sheet::fuzz::refuse_quietly([&] { (void)sheet::engine::check_kernel_file(file, expected); });
    return 0;
}
