// The memory plan of a modelling run: what a run of an NX × NY grid holds in memory at its peak
// and writes to disk, computed from the grid and the run's steps before anything is written, and
// the check that the machine has that memory free.
//
// With c = NX·NY cells, in bytes (a doubled-grid array is 4c complex values of 8 bytes, 32c):
//   spectra       320·c   the eight kernel spectra and the two source spectra, held all run
//   applications   64·c   the two doubled-grid arrays of an operator application
//   planes        108·c   contrast, initial approximation, three held iterates, the steps' planes
//   krylov     16·(m+1)·c the solver's m + 1 Krylov vectors of 2c complex values for cycles of
//                         m = gmres_restart(c) passes (runs that iterate): 496·c up to
//                         1,623,601 cells, at most 768 MiB beyond (192·c at 2048 × 2048)
//   kernel step    96·c   the lags of the kernel components while their spectra are formed
//   fixed         16 MiB  the program, the Hankel filter tables, the threads' buffers
// A new run: 1,084 bytes a cell and 16 MiB, 88 MB at 256 × 256; 3.29 GB at 2048 × 2048. Measured
// peaks of new plane-wave runs (11 passes): 75.7 MB at 256 × 256, 278.5 MB at 512 × 512, 1,082 MB
// at 1024 × 1024, about 1,030 bytes a cell and 8 MB; the plan stays a little above them.
// On disk: the work file 88·c bytes (22 planes of 4 bytes, records of 4096 bytes) and the
// kernel file 420·c bytes (105 planes of 4 bytes).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace sheet::engine {

// What the plan depends on besides the grid.
struct RunParts {
    bool kernel_step = true;  // the run computes the kernel spectra (first step 0 or -1)
    bool iterates = true;     // the run solves (first step at most 2): the Krylov vectors
};

struct MemoryPlan {
    std::uint64_t spectra = 0;
    std::uint64_t applications = 0;
    std::uint64_t planes = 0;
    std::uint64_t krylov = 0;
    std::uint64_t kernel_step = 0;
    std::uint64_t fixed = 0;
    std::uint64_t work_file = 0;    // on disk
    std::uint64_t kernel_file = 0;  // on disk

    // The memory the run needs at its peak.
    std::uint64_t memory() const { return spectra + applications + planes + krylov + kernel_step + fixed; }
};

MemoryPlan memory_plan(int NX, int NY, RunParts parts);

// The environment variable that, when it holds a whole number of bytes, stands for the free
// memory the system reports (for tests, and to plan a run for another machine).
inline constexpr std::string_view kFakeFreeMemoryVariable = "SHEET_FAKE_FREE_MEMORY";

// The MemAvailable line of a /proc/meminfo text, in bytes; empty when there is none.
std::optional<std::uint64_t> parse_mem_available(std::string_view meminfo);
// A whole number of bytes (digits only, no sign); empty for anything else.
std::optional<std::uint64_t> parse_byte_count(std::string_view text);

// The free memory: SHEET_FAKE_FREE_MEMORY when it holds a number of bytes, otherwise
// MemAvailable of /proc/meminfo; empty when neither can be read (then nothing is refused).
std::optional<std::uint64_t> free_memory();

// Throws FatalError "<<<  The run needs about N MB of memory for NX x NY cells; only F MB are
// free: ...  >>>" when `runs` runs of the plan side by side need more than `free` (for runs > 1
// the message names them and suggests fewer jobs).
void check_memory(const MemoryPlan& plan, int NX, int NY, std::optional<std::uint64_t> free, int runs = 1);

}  // namespace sheet::engine
