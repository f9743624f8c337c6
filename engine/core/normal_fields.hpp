// The normal fields of a source on an operator's model: the field of the source over the sheet of
// normal conductance Snorm, E at the sheet and H at the receiver level, y fastest, as the
// modelling program's step 1 leaves them in the work file. Not part of the public interface.
#pragma once
#include "engine/core/operator_parts.hpp"
#include "engine/solve/grid_planes.hpp"

namespace sheet::core {

struct NormalPlanes {
    explicit NormalPlanes(std::size_t NXY) : Ex(NXY), Ey(NXY), Hx(NXY), Hy(NXY), Hz(NXY) {}
    engine::GridPlanePair Ex, Ey, Hx, Hy, Hz;
};

NormalPlanes normal_planes(Operator::Parts& op, const Source& source);

}  // namespace sheet::core
