// The normal fields of the electric dipoles (SYB = "EDIP").
//
// Model input leaves each dipole's impressed sheet current density P in the source planes
// (the source planes of the work file, at the dipole cells), and there it stays: the field program reports
// the dipoles' total moment from those planes. The normal fields are those of P in the sheet of
// normal conductance Snorm over the layered section (kernel/edip_fields.hpp): step 1 writes the
// normal magnetic field at ZRECV to the normal-field planes, as for the other sources, and the
// solver and the output step take the normal electric field at the sheet from NormalElectricField,
// which computes it from P. The iteration and the synthesis are then those of a plane-wave source.
#pragma once
#include <array>
#include <vector>

#include "engine/fft/grid_shape.hpp"
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/kernel/edip_fields.hpp"
#include "engine/model/model.hpp"
#include "engine/model/run_config.hpp"

namespace sheet::engine {

// The dipoles of the model's list with the current densities of the source planes at their
// cells, each cell once (model input kept one density per cell).
std::vector<kernel::ElectricDipole> electric_dipoles_with_densities(const Model& m, const WorkFile& work);

// Step 1 of an electric-dipole run, before QX_ITR0 (also in a run restarted at step 1): the
// normal magnetic field Hx, Hy, Hz at ZRECV into the normal-field planes. The
// source planes are left as they are. Builds the Hankel filter tables in workspace.filters when
// no kernel step left them there. Prints nothing.
void run_edip_sources(const Model& m, const WorkFile& work, Workspace& workspace);

// The normal electric field at the sheet (E0x, E0y) as the solver and the output step read it:
// the source planes of a plane-wave, magnetic-dipole, regional or test run, or, for electric
// dipoles, the field computed once from P when the object is made.
class NormalElectricField {
public:
    // For electric dipoles the field is computed here (building the filter tables in `workspace`
    // when no step left them there); otherwise it is read from `work` at each read.
    NormalElectricField(const Model& m, const RunConfig& config, const WorkFile& work, Workspace& workspace);

    // Component x or y, y fastest, into `out` (NX·NY values each part).
    void read(Component c, fft::PlaneView out) const;

private:
    const WorkFile& work_;
    bool computed_here_;
    std::array<std::vector<float>, 4> computed_;  // Re E0x, Im E0x, Re E0y, Im E0y (electric dipoles)
};

}  // namespace sheet::engine
