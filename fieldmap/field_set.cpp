/*
 * Lists the field set's thirteen real arrays with their names and scale groups, builds their
 * titles from kGroups, and ends the run on an output area that is outside the grid or covers a
 * single cell.
 */
#include "fieldmap/field_set.hpp"

#include "fieldmap/messages.hpp"

namespace sheet::fieldmap {

std::string Quantity::title() const {
    return std::string(name) + std::string(kGroups[static_cast<std::size_t>(group)].suffix);
}

std::vector<Quantity> quantities(const FieldSet& set) {
    // The group numbers index kGroups: S is 0, E is 1, Jz is 2, Hx and Hy are 3, Hz is 4. So Re_Jz
    // is titled "Re_Jz(x,y,z0+)".
    return {{"S0", 0, set.S},        {"Re_Ex", 1, set.Ex.re}, {"Im_Ex", 1, set.Ex.im}, {"Re_Ey", 1, set.Ey.re},
            {"Im_Ey", 1, set.Ey.im}, {"Re_Jz", 2, set.Jz.re}, {"Im_Jz", 2, set.Jz.im}, {"Re_Hx", 3, set.Hx.re},
            {"Im_Hx", 3, set.Hx.im}, {"Re_Hy", 3, set.Hy.re}, {"Im_Hy", 3, set.Hy.im}, {"Re_Hz", 4, set.Hz.re},
            {"Im_Hz", 4, set.Hz.im}};
}

void check_area(const Area& a, int NX, int NY) {
    if (a.Imin < 1 || a.Imin > a.Imax || a.Imax > NX) fail(ErrorSource::Routine, message::kWrongColumns);
    if (a.Jmin < 1 || a.Jmin > a.Jmax || a.Jmax > NY) fail(ErrorSource::Routine, message::kWrongRows);
    // Only a single cell is refused. One column or one row passes as a profile, for example Imin =
    // Imax = 3 with Jmin = 1 and Jmax = 10.
    if (a.Imin == a.Imax && a.Jmin == a.Jmax) fail(ErrorSource::Routine, message::kOneCell);
}

}  // namespace sheet::fieldmap
