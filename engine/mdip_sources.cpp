#include "engine/mdip_sources.hpp"

namespace sheet::engine {

// Until the magnetic-dipole step is built, the moment planes stay in their records.
void run_mdip_sources(SheetRun&) {}

}  // namespace sheet::engine
