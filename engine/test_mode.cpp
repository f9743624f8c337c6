#include "engine/test_mode.hpp"

namespace sheet::engine {

// Until the test mode is built its hooks change nothing: a test run is a run of the deck's sheet
// without a source.
void run_test_setup_hook(SheetRun&) {}

void run_test_excitation_hook(SheetRun&) {}

void run_test_reference_hook(SheetRun&, std::array<float, 10>& mapScales) { mapScales.fill(0.0f); }

}  // namespace sheet::engine
