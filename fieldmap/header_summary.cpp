/*
 * Builds the summary texts of a work file with fixed edit lists. A head shows T, Z0, |Lambda0| and
 * the apparent resistivity; then come the layer table, the non-uniform layers and the grid, and,
 * when present, the dipole moment, dipole table and points. normal_values and total_dipole_moment
 * compute the derived numbers. report_summary builds the screen and print form. plot_data_summary
 * and plot_data_points build the plotting-data form, whose lines are marked with "\*". Each edit
 * list is a static local, built once and reused on later calls.
 */
#include "fieldmap/header_summary.hpp"

#include <cmath>

#include "common/edit_list.hpp"

namespace sheet::fieldmap {

namespace {

// Single-precision values, used so that omega mu0 comes out in float.
constexpr float kTwoPi = 6.2831854820251465f;
constexpr float kMu0 = 1.2566371196953696e-6f;

float cell(const std::vector<float>& plane, int NY, int i, int j) {
    // Same layout as FieldSet: i = 2, j = 1 and NY = 5 give index 5.
    return plane[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(NY) + static_cast<std::size_t>(j - 1)];
}

std::string head(const Summary& s, HeadForm form) {
    static const fmt::EditList polarization(
        "(5/,A80,3/,' ',7X,A1,' - polarization       T=',F13.5,' s',2/,' ',7X,'Z0 = (',1P,E13.6,', ',"
        "E13.6,' )',/,' ',7X,'ILambda0I=',E13.5,5X,'Rho_app=',E13.5,3/)");
    static const fmt::EditList angle(
        "(5/,A80,3/,' ',7X,'Polarization Angle =',F6.1,' [deg]',3X,'T=',E13.6,' s',2/,' ',7X,'Z0 = (',"
        "1P,E13.6,', ',E13.6,' )',/,' ',7X,'ILambda0I=',E13.5,5X,'Rho_app=',E13.5,3/)");
    const WorkHeader& h = s.header;
    // The letter form writes the polarization as a one-character string. The angle form writes
    // polarization_angle as a number.
    const fmt::Item second =
        form == HeadForm::Polarization ? fmt::Item(std::string(1, h.polarization)) : fmt::Item(h.polarization_angle);
    return (form == HeadForm::Polarization ? polarization : angle)
        .write({h.title, second, h.T, h.Z.real(), h.Z.imag(), s.normal.abs_lambda0, s.normal.rho_app});
}

std::string layer_table(const WorkHeader& h) {
    static const fmt::EditList list(
        "(' ',7X,50('-'),/,' ',7X,':  Layer',4X,':',8X,'Dz',9X,':',6X,'Sigma     :',/,' ',7X,50('-'),/,"
        "' ',7X,':',6X,5X,':',1P,E14.2,5X,':',14X,2X,':',/,(' ',7X,':',I6,5X,':',1P,E14.2,5X,':',"
        "E14.2,2X,':'))");
    // The first row holds DZ[0] with no layer number and no Sigma. Row k then takes DZ[k] and
    // SIGMA[k], so both arrays need NLAYER + 1 entries. For example, NLAYER = 2 gives DZ[0], 1,
    // DZ[1], SIGMA[1], 2, DZ[2], SIGMA[2].
    fmt::Items items{h.DZ[0]};
    for (int k = 1; k <= h.NLAYER; ++k) {
        const auto next = static_cast<std::size_t>(k);  // DZ(k+1), SIGMA(k+1)
        items.insert(items.end(), {k, h.DZ[next], h.SIGMA[next]});
    }
    return list.write(items);
}

// Index and depth (0) of every sheet.
fmt::Items sheet_items(const WorkHeader& h) {
    fmt::Items items;
    // The depth is always 0. The sheets list prints at most five pairs per repeat and stops at ':'
    // when items run out.
    for (int s = 0; s < h.sheet_count; ++s) items.insert(items.end(), {s, 0.0f});
    return items;
}

fmt::Items moment_items(const DipoleMoment& m) { return {m.reX, m.imX, m.reY, m.imY}; }

fmt::Items dipole_table_items(const WorkHeader& h) {
    fmt::Items items;
    for (int k = 1; k <= h.NS_DPL; ++k) {
        const auto ku = static_cast<std::size_t>(k - 1);
        // The IS_DPL and JS_DPL arrays are read from 0, while the printed dipole numbers start at
        // 1.
        items.insert(items.end(), {k, h.IS_DPL[ku], h.JS_DPL[ku]});
    }
    return items;
}

fmt::Items point_items(const WorkHeader& h, float x0, float y0) {
    fmt::Items items;
    for (int k = 0; k < h.NPOINT; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        // The report passes 0 for x0 and y0, so only the plotting data shows shifted coordinates.
        items.insert(items.end(), {h.point_name[ku], h.point_x[ku] + x0, h.point_y[ku] + y0});
    }
    return items;
}

}  // namespace

NormalValues normal_values(float T, std::complex<float> Z0) {
    NormalValues v;
    // omega = 2 pi / T. For example, T = 1 s gives omega mu0 of about 6.283 * 1.2566e-6, or
    // 7.9e-6.
    v.omega_mu0 = (kTwoPi / T) * kMu0;
    // Division by the purely imaginary -i omega mu0: (a + ib) / (-iw) = (-b + ia) / w.
    v.Lambda0 = {-Z0.imag() / v.omega_mu0, Z0.real() / v.omega_mu0};
    v.abs_lambda0 = std::hypot(v.Lambda0.real(), v.Lambda0.imag());
    // Since |Lambda0| = |Z0| / (omega mu0), this equals |Z0|^2 / (omega mu0).
    v.rho_app = v.abs_lambda0 * v.abs_lambda0 * v.omega_mu0;
    return v;
}

DipoleMoment total_dipole_moment(const WorkHeader& h, const ComplexPlane& source_x, const ComplexPlane& source_y) {
    DipoleMoment m;
    // All four parts are summed at each listed cell, so a cell listed twice counts twice. With no
    // dipoles, the moment stays zero.
    for (int k = 0; k < h.NS_DPL; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        const int i = h.IS_DPL[ku];
        const int j = h.JS_DPL[ku];
        m.reX += cell(source_x.re, h.NY, i, j);
        m.imX += cell(source_x.im, h.NY, i, j);
        m.reY += cell(source_y.re, h.NY, i, j);
        m.imY += cell(source_y.im, h.NY, i, j);
    }
    // The cell area is applied once after summing rather than on every term.
    m.reX *= h.DXDY;
    m.imX *= h.DXDY;
    m.reY *= h.DXDY;
    m.imY *= h.DXDY;
    return m;
}

HeadForm file_head_form(char polarization) {
    switch (polarization) {
        case 'X':
        case 'x':
        case 'Y':
        case 'y':
            return HeadForm::Polarization;
        // Every other character, 'R' included, gives the angle form.
        default:
            return HeadForm::Angle;
    }
}

std::string report_summary(const Summary& s, HeadForm form) {
    static const fmt::EditList sheets("(2/,' NonUniform Layers:   ',5('z',I1,'=',1P,E7.1,:,2X))");
    static const fmt::EditList moment(
        "(2/,' Total Horizontal Electric Dipole Moment : ',/,' Re_DipleX=',1P,E13.5,2X,' Im_DipleX=',1P,"
        "E13.5,4X,' Re_DipleY=',1P,E13.5,2X,' Im_DipleY=',1P,E13.5)");
    static const fmt::EditList dipoles(
        "(2/,' ',34('-'),/,' :',4X,'Ndip',2X,':',4X,'Idip',2X,':',4X,'Jdip',2X,':',/,' ',34('-'),/,"
        "(' :',I8,2X,':',I8,2X,':',I8,2X,':'))");
    static const fmt::EditList points(
        "(2/,' ',62('-'),/,' :',4X,'Point',11X,':',8X,'X_point',4X,':',8X,'Y_point',4X,':',/,' ',"
        "62('-'),/,(' :',A20,':',1P,E15.2,4X,':',E15.2,4X,':'))");
    const WorkHeader& h = s.header;
    std::string text =
        head(s, form) + layer_table(h) + sheets.write(sheet_items(h)) + numerical_grid_line(h);
    // The dipole block and its table appear only when the caller has set dipole.
    if (s.dipole) text += moment.write(moment_items(*s.dipole)) + dipoles.write(dipole_table_items(h));
    // Points are printed unshifted here, because x0 and y0 are asked only for plotting data.
    if (h.NPOINT > 0) text += points.write(point_items(h, 0.0f, 0.0f));
    return text;
}

std::string plot_data_summary(const Summary& s, HeadForm form) {
    static const fmt::EditList sheets(R"fmt(('\*',/,'\* NonUniform Layers:   ',5('z',I1,'=',1P,E7.1,:,2X)))fmt");
    static const fmt::EditList moment(
        R"fmt(('\* Total Horizontal Electric Dipole Moment : ',/,'\* Re_DipleX=',1P,E13.5,2X,' Im_DipleX=',)fmt"
        R"fmt(1P,E13.5,4X,'   Re_DipleY=',1P,E13.5,2X,' Im_DipleY=',1P,E13.5))fmt");
    static const fmt::EditList dipoles(
        R"fmt(('\*',/,'\* ',34('-'),/,'\* :',4X,'Ndip',2X,':',4X,'Idip',2X,':',4X,'Jdip',2X,':',/,)fmt"
        R"fmt('\* ',34('-'),/,('\* :',I8,2X,':',I8,2X,':',I8,2X,':')))fmt");
    const WorkHeader& h = s.header;
    // Nx and Ny I3, wider for a grid side that needs it.
    const fmt::EditList grid(R"fmt(('\*',/,'\* Numerical Grid   :   ','Nx=',)fmt" + fmt::integer_edit(h.NX, 3) +
                             R"fmt(,2X,'Ny=',)fmt" + fmt::integer_edit(h.NY, 3) +
                             R"fmt(,5X,'Dx=',1P,E10.2,2X,'Dy=',E10.2,2/))fmt");
    std::string text =
        head(s, form) + layer_table(h) + sheets.write(sheet_items(h)) + grid.write({h.NX, h.NY, h.DX, h.DY});
    if (s.dipole) text += moment.write(moment_items(*s.dipole)) + dipoles.write(dipole_table_items(h));
    return text;
}

std::string plot_data_points(const WorkHeader& h, float x0, float y0) {
    static const fmt::EditList points(
        R"fmt(('\*',/,'\* ',62('-'),/,'\* :',4X,'Point',11X,':',8X,'X_point',4X,':',8X,'Y_point',4X,':',/,)fmt"
        R"fmt('\* ',62('-'),/,('\* :',A20,':',1P,E15.2,4X,':',E15.2,4X,':')))fmt");
    // Returns an empty string when there are no points, so the caller's output gains nothing.
    if (h.NPOINT <= 0) return {};
    return points.write(point_items(h, x0, y0));
}

}  // namespace sheet::fieldmap
