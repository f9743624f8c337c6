/*
 * Estimates a run's peak memory and the size of its two files from the cell count and the steps
 * the run takes. It reads the free memory from an override variable or from /proc/meminfo, and
 * refuses a run that would not fit. memory_plan fills per-cell byte counts into the plan's fields,
 * and MemoryPlan::memory adds them up. free_memory feeds check_memory, which compares that sum,
 * times the number of runs side by side, with what is free.
 */
#include "engine/files/memory_plan.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/errors.hpp"
#include "common/kernel_units.hpp"
#include "common/work_file.hpp"
#include "engine/solve/krylov.hpp"

namespace sheet::engine {

namespace {

constexpr std::uint64_t kDoubledArray = 32;  // bytes a cell: 4 doubled-grid values of 8 bytes
constexpr std::uint64_t kPlane = 4;          // bytes a cell of a real grid plane
constexpr std::uint64_t kComplexPlane = 8;

// Each held spectrum is a doubled-grid array, so these ten take 10 · 32 = 320 bytes a cell.
constexpr std::uint64_t kHeldSpectra = 8 + 2;  // the kernel spectra, the two source spectra
constexpr std::uint64_t kApplicationArrays = 2;
// The contrast, the initial approximation (2 complex), three iterate slots (2 complex each) and
// five complex planes of the steps (residual, product, output fields).
constexpr std::uint64_t kPlaneBytes = kPlane + (2 + 3 * 2 + 5) * kComplexPlane;
// The solver's GMRES basis: its restart length plus one vectors of 2c complex values.
static_assert(kKrylovBytesPerCell == 2 * kComplexPlane);
// With m = gmres_restart(c) passes to a cycle, the basis takes (m + 1) · kKrylovBytesPerCell bytes
// a cell, which the static_assert ties to 2c complex values a vector.
std::uint64_t krylov_vectors(std::uint64_t cells) { return static_cast<std::uint64_t>(gmres_restart(cells)) + 1; }
// The kernel step's lags of the eight components (complex, NX·NY each) and its cell tables.
constexpr std::uint64_t kKernelStepBytes = 8 * kComplexPlane + 4 * kComplexPlane;
// A flat allowance of 16 MiB that does not grow with the grid.
constexpr std::uint64_t kFixedBytes = std::uint64_t{16} << 20;

constexpr std::uint64_t kWorkFilePlanes = 22;

// Rounds to the nearest decimal megabyte: 1,499,999 bytes gives "1 MB" and 1,500,000 gives "2 MB".
std::string megabytes(std::uint64_t bytes) { return std::to_string((bytes + 500000) / 1000000) + " MB"; }

}  // namespace

MemoryPlan memory_plan(int NX, int NY, RunParts parts) {
    // A negative side counts as zero cells, which leaves only the fixed allowance and the work
    // file's five records. The product is taken in 64 bits, so large grids do not overflow int.
    const std::uint64_t c = static_cast<std::uint64_t>(std::max(NX, 0)) * static_cast<std::uint64_t>(std::max(NY, 0));
    MemoryPlan p;
    p.spectra = kHeldSpectra * kDoubledArray * c;
    p.applications = kApplicationArrays * kDoubledArray * c;
    p.planes = kPlaneBytes * c;
    // A run that does not iterate holds no Krylov basis, and one that skips the kernel step holds
    // no lags, so those terms drop to zero.
    p.krylov = parts.iterates ? krylov_vectors(c) * kKrylovBytesPerCell * c : 0;
    p.kernel_step = parts.kernel_step ? kKernelStepBytes * c : 0;
    p.fixed = kFixedBytes;
    // The work file counts whole records: five, plus 22 planes of plane_records(c) records each,
    // times the record length.
    p.work_file = (5 + kWorkFilePlanes * static_cast<std::uint64_t>(plane_records(static_cast<std::int32_t>(c)))) *
                  kWorkRecordLength;
    // Each kernel-file unit is one float plane of c words.
    p.kernel_file = static_cast<std::uint64_t>(KernelFilePlan{}.units) * kPlane * c;
    return p;
}

std::optional<std::uint64_t> parse_byte_count(std::string_view text) {
    // A number longer than 19 digits could pass the 64-bit range, while every 19-digit number
    // fits, so stoull below cannot throw.
    if (text.empty() || text.size() > 19) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
        return std::nullopt;
    return std::stoull(std::string(text));
}

std::optional<std::uint64_t> parse_mem_available(std::string_view meminfo) {
    std::istringstream lines{std::string(meminfo)};
    std::string key, unit;
    std::uint64_t amount = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        // A line that is not MemAvailable, or whose second field is no number, is skipped. The
        // first matching line wins.
        if (!(in >> key >> amount) || key != "MemAvailable:") continue;
        in >> unit;
        // The kB of /proc/meminfo counts 1024 bytes; a MemAvailable line without that unit is
        // taken as bytes.
        return unit == "kB" ? amount * 1024 : amount;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> free_memory() {
    // An override that does not parse as digits is ignored, and the real reading is used instead.
    if (const char* fake = std::getenv(std::string(kFakeFreeMemoryVariable).c_str()))
        if (const std::optional<std::uint64_t> bytes = parse_byte_count(fake)) return bytes;
    std::ifstream meminfo("/proc/meminfo");
    if (!meminfo) return std::nullopt;
    std::ostringstream text;
    text << meminfo.rdbuf();
    return parse_mem_available(text.str());
}

void check_memory(const MemoryPlan& plan, int NX, int NY, std::optional<std::uint64_t> free, int runs) {
    // A runs value below 1 counts as a single run.
    const std::uint64_t need = plan.memory() * static_cast<std::uint64_t>(std::max(runs, 1));
    // Unknown free memory never refuses a run, and a need exactly equal to what is free passes.
    if (!free || need <= *free) return;
    const std::string grid = std::to_string(NX) + " x " + std::to_string(NY) + " cells; only " + megabytes(*free);
    if (runs > 1)
        throw FatalError("<<<  The sweep's " + std::to_string(runs) + " runs side by side need about " +
                         megabytes(need) + " of memory for " + grid + " are free: give fewer --jobs  >>>");
    throw FatalError("<<<  The run needs about " + megabytes(need) + " of memory for " + grid +
                     " are free: use fewer cells, or free memory  >>>");
}

}  // namespace sheet::engine
