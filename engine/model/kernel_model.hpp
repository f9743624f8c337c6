// The run's model as the kernel step and the dipoles' normal fields take it.
#pragma once
#include "engine/kernel/kernel_setup.hpp"
#include "engine/model/model.hpp"

namespace sheet::engine {

// The model values of the kernels with the background sheet `s0`: the normal conductance, for
// the kernel spectra and for the normal fields of electric dipoles.
kernel::KernelModel kernel_model(const Model& m, float s0);

}  // namespace sheet::engine
