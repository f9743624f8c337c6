/*
 * Writes the period block through one of two fixed edit lists, chosen by the caller. The letter
 * form names the polarization by its one-character id, and the angle form prints the angle with
 * F6.1. Both print the title, the period T, the normal impedance, |Lambda0| and the apparent
 * resistivity.
 */
#include "engine/model/period_block.hpp"

#include "common/edit_list.hpp"

namespace sheet::engine {

std::string period_block_letter(const Model& m, const hankel::NormalResponse& n) {
    static const fmt::EditList list(
        "(5/,A80,3/,' ',7X,A1,' - polarization       T=',G14.7,' s',2/,' ',7X,'Z = (',1P,E13.6,', ',E13.6,' )',/,"
        "' ',7X,'ILambda0I=',E13.5,5X,'RO_app=',E13.5,3/)");
    return list.write({m.title, std::string(1, m.polarization_id), m.T, n.re_z, n.im_z, n.abs_lambda0, n.ro_app});
}

std::string period_block_angle(const Model& m, const hankel::NormalResponse& n) {
    static const fmt::EditList list(
        "(5/,A80,3/,' ',7X,'Polarization Angle =',F6.1,' [deg]',3X,'T=',E12.6,' s',2/,' ',7X,'Z = (',1P,E13.6,', ',"
        "E13.6,' )',/,' ',7X,'ILambda0I=',E13.5,5X,'RO_app=',E13.5,3/)");
    return list.write({m.title, m.polarization_angle, m.T, n.re_z, n.im_z, n.abs_lambda0, n.ro_app});
}

}  // namespace sheet::engine
