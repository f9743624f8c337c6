/*
 * Builds the kernel model from the run's model, passing DZ and SIGMA as spans over m's arrays, so
 * the result must not outlive m.
 */
#include "engine/model/kernel_model.hpp"

#include <span>

namespace sheet::engine {

kernel::KernelModel kernel_model(const Model& m, float s0) {
    return {m.T,   m.NX,    m.NY,
            m.DX,  m.DY,    {m.NLAYER, std::span<const double>(m.DZ), std::span<const double>(m.SIGMA)},
            m.DZ0, m.ZRECV, s0};
}

}  // namespace sheet::engine
