// An operator of the engine core kept in a kernel file: saved once, loaded for later solves of
// the same model and period without running the kernel step again.
//
// The file is the kernel file of sheetmodel: the eight kernel spectra at their units, the other
// units zero, and the fingerprint record of the model and period after the last unit, so that
// sheetmodel reuses it at step -1 and refuses it for another model. Its kernel units and
// fingerprint are, byte for byte, those of the kernel file sheetmodel writes for the same model
// and period (on grids up to 65,536 cells; a larger grid's operator keeps its spectra folded and
// gives them back to the rounding of single precision).
#pragma once
#include <filesystem>
#include <span>

#include "engine/core/model.hpp"
#include "engine/core/operator.hpp"

namespace sheet::engine {

// Writes `op` to `file` under a temporary name beside it, renamed over `file` only when complete.
// Throws core::Error, leaving any earlier `file` untouched, when `file` is one of `inputs` or
// cannot be written.
void save_operator(const core::Operator& op, const std::filesystem::path& file,
                   std::span<const std::filesystem::path> inputs = {});

// The operator saved in `file` for `model` at `period`, on `threads` threads; it solves bit for
// bit as the operator made from them. Throws core::Error for a model or period that breaks the
// rules, and for a file that cannot be read, is no kernel file of the model's grid, carries no
// fingerprint, or was made for another model or period (the message names what differs).
core::Operator load_operator(const std::filesystem::path& file, const core::Model& model, float period,
                             int threads = 1);

}  // namespace sheet::engine
