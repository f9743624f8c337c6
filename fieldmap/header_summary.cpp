#include "fieldmap/header_summary.hpp"

#include <cmath>

#include "common/edit_list.hpp"

namespace sheet::fieldmap {

namespace {

constexpr float kTwoPi = 6.2831854820251465f;
constexpr float kMu0 = 1.2566371196953696e-6f;

float cell(const std::vector<float>& plane, int NY, int i, int j) {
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
    const fmt::Item second = form == HeadForm::Polarization ? fmt::Item(std::string(1, h.polarization))
                                                             : fmt::Item(h.polarizationAngle);
    return (form == HeadForm::Polarization ? polarization : angle)
        .write({h.title, second, h.T, h.Z.real(), h.Z.imag(), s.normal.absLambda0, s.normal.rhoApp});
}

std::string layerTable(const WorkHeader& h) {
    static const fmt::EditList list(
        "(' ',7X,50('-'),/,' ',7X,':  Layer',4X,':',8X,'Dz',9X,':',6X,'Sigma     :',/,' ',7X,50('-'),/,"
        "' ',7X,':',6X,5X,':',1P,E14.2,5X,':',14X,2X,':',/,(' ',7X,':',I6,5X,':',1P,E14.2,5X,':',"
        "E14.2,2X,':'))");
    fmt::Items items{h.DZ[0]};
    for (int k = 1; k <= h.NLAYER; ++k) {
        const auto next = static_cast<std::size_t>(k);  // DZ(k+1), SIGMA(k+1)
        items.insert(items.end(), {k, h.DZ[next], h.SIGMA[next]});
    }
    return list.write(items);
}

// Index and depth (0) of every sheet.
fmt::Items sheetItems(const WorkHeader& h) {
    fmt::Items items;
    for (int s = 0; s < h.sheetCount; ++s) items.insert(items.end(), {s, 0.0f});
    return items;
}

fmt::Items momentItems(const DipoleMoment& m) { return {m.reX, m.imX, m.reY, m.imY}; }

fmt::Items dipoleTableItems(const WorkHeader& h) {
    fmt::Items items;
    for (int k = 1; k <= h.NS_DPL; ++k) {
        const auto ku = static_cast<std::size_t>(k - 1);
        items.insert(items.end(), {k, h.IS_DPL[ku], h.JS_DPL[ku]});
    }
    return items;
}

fmt::Items pointItems(const WorkHeader& h, float x0, float y0) {
    fmt::Items items;
    for (int k = 0; k < h.NPOINT; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        items.insert(items.end(), {h.pointName[ku], h.pointX[ku] + x0, h.pointY[ku] + y0});
    }
    return items;
}

}  // namespace

NormalValues normalValues(float T, std::complex<float> Z0) {
    NormalValues v;
    v.omegaMu0 = (kTwoPi / T) * kMu0;
    // Division by the purely imaginary -i omega mu0: (a + ib) / (-iw) = (-b + ia) / w.
    v.Lambda0 = {-Z0.imag() / v.omegaMu0, Z0.real() / v.omegaMu0};
    v.absLambda0 = std::hypot(v.Lambda0.real(), v.Lambda0.imag());
    v.rhoApp = v.absLambda0 * v.absLambda0 * v.omegaMu0;
    return v;
}

DipoleMoment totalDipoleMoment(const WorkHeader& h, const ComplexPlane& sourceX, const ComplexPlane& sourceY) {
    DipoleMoment m;
    for (int k = 0; k < h.NS_DPL; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        const int i = h.IS_DPL[ku];
        const int j = h.JS_DPL[ku];
        m.reX += cell(sourceX.re, h.NY, i, j);
        m.imX += cell(sourceX.im, h.NY, i, j);
        m.reY += cell(sourceY.re, h.NY, i, j);
        m.imY += cell(sourceY.im, h.NY, i, j);
    }
    m.reX *= h.DXDY;
    m.imX *= h.DXDY;
    m.reY *= h.DXDY;
    m.imY *= h.DXDY;
    return m;
}

HeadForm fileHeadForm(char polarization) {
    switch (polarization) {
        case 'X': case 'x': case 'Y': case 'y': return HeadForm::Polarization;
        default: return HeadForm::Angle;
    }
}

std::string reportSummary(const Summary& s, HeadForm form) {
    static const fmt::EditList sheets("(2/,' NonUniform Layers:   ',5('z',I1,'=',1P,E7.1,:,2X))");
    static const fmt::EditList grid(
        "(2/,' Numerical Grid   :   ','Nx=',I3,3X,'Ny=',I3,7X,'Dx=',1P,E9.2,3X,'Dy=',E9.2,2/)");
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
    std::string text = head(s, form) + layerTable(h) + sheets.write(sheetItems(h)) +
                       grid.write({h.NX, h.NY, h.DX, h.DY});
    if (s.dipole) text += moment.write(momentItems(*s.dipole)) + dipoles.write(dipoleTableItems(h));
    if (h.NPOINT > 0) text += points.write(pointItems(h, 0.0f, 0.0f));
    return text;
}

std::string plotDataSummary(const Summary& s, HeadForm form) {
    static const fmt::EditList sheets(R"fmt(('\*',/,'\* NonUniform Layers:   ',5('z',I1,'=',1P,E7.1,:,2X)))fmt");
    static const fmt::EditList grid(
        R"fmt(('\*',/,'\* Numerical Grid   :   ','Nx=',I3,2X,'Ny=',I3,5X,'Dx=',1P,E10.2,2X,'Dy=',E10.2,2/))fmt");
    static const fmt::EditList moment(
        R"fmt(('\* Total Horizontal Electric Dipole Moment : ',/,'\* Re_DipleX=',1P,E13.5,2X,' Im_DipleX=',)fmt"
        R"fmt(1P,E13.5,4X,'   Re_DipleY=',1P,E13.5,2X,' Im_DipleY=',1P,E13.5))fmt");
    static const fmt::EditList dipoles(
        R"fmt(('\*',/,'\* ',34('-'),/,'\* :',4X,'Ndip',2X,':',4X,'Idip',2X,':',4X,'Jdip',2X,':',/,)fmt"
        R"fmt('\* ',34('-'),/,('\* :',I8,2X,':',I8,2X,':',I8,2X,':')))fmt");
    const WorkHeader& h = s.header;
    std::string text = head(s, form) + layerTable(h) + sheets.write(sheetItems(h)) +
                       grid.write({h.NX, h.NY, h.DX, h.DY});
    if (s.dipole) text += moment.write(momentItems(*s.dipole)) + dipoles.write(dipoleTableItems(h));
    return text;
}

std::string plotDataPoints(const WorkHeader& h, float x0, float y0) {
    static const fmt::EditList points(
        R"fmt(('\*',/,'\* ',62('-'),/,'\* :',4X,'Point',11X,':',8X,'X_point',4X,':',8X,'Y_point',4X,':',/,)fmt"
        R"fmt('\* ',62('-'),/,('\* :',A20,':',1P,E15.2,4X,':',E15.2,4X,':')))fmt");
    if (h.NPOINT <= 0) return {};
    return points.write(pointItems(h, x0, y0));
}

}  // namespace sheet::fieldmap
