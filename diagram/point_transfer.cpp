/*
 * Computes the transfer functions of one output point from its two polarizations' fields and turns
 * each into polarization diagrams. Each tensor row or vector comes from TF_PAIR applied to one
 * field component against a horizontal magnetic field of both polarizations. A singular row stops
 * the diagram, leaving it default. transfer_functions computes only the results whose switch is
 * set. Its inputs come from fields_for_transfer, which corrects a point whose name asks for it.
 */
#include "diagram/point_transfer.hpp"

#include "diagram/resistivity.hpp"
#include "engine/core/transfer_pair.hpp"

#include <cstddef>

namespace sheet::diagram {

namespace {

constexpr std::size_t kNameLength = 20;

using Component = Complex PolarizationFields::*;

// `TF_PAIR` of the component f of `point` on the horizontal magnetic field of `h`.
core::TransferPair pair_on(const PointFields& point, Component f, const PointFields& h) {
    // Passes the component and Hx, Hy of polarization 1, then the same three of polarization 2. h
    // is either the point itself or the base point.
    return core::TF_PAIR(point[0].*f, h[0].hx, h[0].hy, point[1].*f, h[1].hx, h[1].hy);
}

Tensor2 tensor_of_rows(const core::TransferPair& x_row, const core::TransferPair& y_row) {
    if (x_row.singular || y_row.singular) {
        // A singular row discards the other row's values too.
        return {{}, {}, {}, {}, true};
    }
    return {x_row.tx, x_row.ty, y_row.tx, y_row.ty, false};
}

Vector2 vector_of(const core::TransferPair& row) { return {row.tx, row.ty, row.singular}; }

TensorResult impedance(const PointFields& point, const DirectionTables& dirs, bool as_resistivity, float omega_mu0) {
    const Tensor2 z =
        tensor_of_rows(pair_on(point, &PolarizationFields::ex, point), pair_on(point, &PolarizationFields::ey, point));
    if (z.singular) {
        return {z, {}};
    }
    // The swapped and negated arguments make PD_TENSOR's main diagram Z′xy rather than Z′xx.
    TensorDiagram diagram = PD_TENSOR(dirs, z.xy, -z.xx, z.yy, -z.yx);
    if (as_resistivity) {
        diagram = apparent_resistivity(diagram, omega_mu0);
    }
    return {z, diagram};
}

TensorResult base_tensor(const PointFields& point, const PointFields& base, const DirectionTables& dirs) {
    const Tensor2 v0 =
        tensor_of_rows(pair_on(point, &PolarizationFields::hx, base), pair_on(point, &PolarizationFields::hy, base));
    if (v0.singular) {
        return {v0, {}};
    }
    return {v0, PD_TENSOR(dirs, v0.xx, v0.xy, v0.yx, v0.yy)};
}

VectorResult vertical(const PointFields& point, const PointFields& h, const DirectionTables& dirs) {
    const Vector2 v = vector_of(pair_on(point, &PolarizationFields::hz, h));
    if (v.singular) {
        return {v, {}};
    }
    return {v, PD_VECTOR(dirs, v.x, v.y)};
}

}  // namespace

bool takes_base_side_correction(std::string_view name) {
    // Names shorter than 20 characters are never corrected. For longer names only index 19
    // decides.
    if (name.size() < kNameLength) {
        return false;
    }
    const char last = name[kNameLength - 1];
    return last == 's' || last == 'S';
}

PointFields base_side_corrected(PointFields fields) {
    for (PolarizationFields& f : fields) {
        // Both lines read the uncorrected ex and ey, so their order does not matter. Each
        // polarization uses its own s.
        f.hx = f.hx + f.s * f.ey;
        f.hy = f.hy - f.s * f.ex;
    }
    return fields;
}

PointFields fields_for_transfer(const PointFields& stored, std::string_view name) {
    // stored is taken by value into base_side_corrected, so the caller's fields stay uncorrected.
    return takes_base_side_correction(name) ? base_side_corrected(stored) : stored;
}

PointResult transfer_functions(const PointFields& point, const PointFields& base, const TransferSwitches& switches,
                               const DirectionTables& dirs, float omega_mu0) {
    PointResult result;
    if (switches.I_Zij) {
        result.impedance = impedance(point, dirs, switches.apparent_resistivity, omega_mu0);
    }
    if (switches.I_V3i) {
        // The tipper uses the point's own horizontal field. base_tipper below uses the base
        // point's.
        result.tipper = vertical(point, point, dirs);
    }
    if (switches.I0Vij) {
        result.base_tensor = base_tensor(point, base, dirs);
    }
    if (switches.I0V3i) {
        result.base_tipper = vertical(point, base, dirs);
    }
    return result;
}

}  // namespace sheet::diagram
