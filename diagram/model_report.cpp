/*
 * Writes the model part of the report as fixed-format text through edit lists: the normal-field
 * summary, the grid line, the layer table, the sheet depths, the header's points and, for each
 * layer map, its heading, dipole table and character map. write_model_report emits these in that
 * order for one header, and it writes the maps in the order of the vector. The sheet depths and
 * the map titles are built here as well, for the caller to hand back in.
 */
#include "diagram/model_report.hpp"

#include <algorithm>

#include "common/char_map.hpp"
#include "common/edit_list.hpp"
#include "diagram/resistivity.hpp"

namespace sheet::diagram {

namespace {

constexpr int kMapWidth = 40;

void write_grid(std::ostream& out, const WorkHeader& h) {
    out << numerical_grid_line(h);
}

void write_layers(std::ostream& out, const WorkHeader& h) {
    static const fmt::EditList table(
        "(' ',7X,50('-'),/,' ',7X,':  Layer',4X,':',7X,'Dz',10X,':',6X,'Sigma     :',/,"
        "' ',7X,50('-'),/,(' ',7X,':',I6,5X,':',1P,E14.2,5X,':',E14.2,2X,':'))");
    fmt::Items items;
    // Rows for entries 1..NLAYER of DZ and SIGMA, three items each; entry 0 of both lists is not
    // printed.
    for (int k = 1; k <= h.NLAYER; ++k) {
        items.insert(items.end(), {k, h.DZ[static_cast<std::size_t>(k)], h.SIGMA[static_cast<std::size_t>(k)]});
    }
    out << table.write(items);
}

void write_depths(std::ostream& out, std::span<const float> depths) {
    // The colon stops output after the last depth, so no stray 'z' follows it; five depths fit on
    // each group.
    static const fmt::EditList list("(2/,' NonUniform Layers:   ',5('z',I1,'=',1P,E7.1,:,2X))");
    fmt::Items items;
    for (std::size_t L = 0; L < depths.size(); ++L) {
        // The sheet number L is written with I1 beside its depth.
        items.insert(items.end(), {static_cast<int>(L), depths[L]});
    }
    out << list.write(items);
}

void write_header_points(std::ostream& out, const WorkHeader& h) {
    static const fmt::EditList table(
        "(2/,' ',62('-'),/,' :',4X,'Point',11X,':',8X,'X_point',4X,':',8X,'Y_point',4X,':',/,"
        "' ',62('-'),/,(' :',A20,':',1P,E15.2,4X,':',E15.2,4X,':'))");
    // No point table at all, not even its heading, when the header holds no points.
    if (h.NPOINT <= 0) {
        return;
    }
    fmt::Items items;
    for (std::size_t n = 0; n < static_cast<std::size_t>(h.NPOINT); ++n) {
        items.insert(items.end(), {fmt::field(h.point_name[n], 20), h.point_x[n], h.point_y[n]});
    }
    out << table.write(items);
}

void write_dipoles(std::ostream& out, const LayerMap& layer) {
    // A layer without dipole cells gets no dipole table and no heading for one.
    if (layer.IS_DPL.empty()) {
        return;
    }
    // The label stands where the list has 'Sdiple-Nmb' ('Tdiple-Nmb' for the T-layer).
    static const fmt::EditList table(
        "(2/,' ',34('-'),/,' :',A10,':',4X,'Idip',2X,':',4X,'Jdip',2X,':',/,' ',34('-'),/,"
        "(' :',I8,2X,':',I8,2X,':',I8,2X,':'))");
    // The label comes first, for the A10 field of the heading. The rows follow as number, Idip and
    // Jdip, numbered from 1.
    fmt::Items items{layer.dipole_label};
    for (std::size_t k = 0; k < layer.IS_DPL.size(); ++k) {
        items.insert(items.end(), {static_cast<int>(k + 1), layer.IS_DPL[k], layer.JS_DPL[k]});
    }
    out << table.write(items);
}

// The map of the layer at most 40 columns wide, by the window rule, over all rows 1..NY.
void write_layer_map(std::ostream& out, const LayerMap& layer, int NX, int NY) {
    MapWindow window = MAP_WINDOW(kMapWidth, NX, NY);
    // The rows are overridden to every row 1..NY, so only the columns come from the window rule.
    window.JMIN = 1;
    window.JMAX = NY;
    window.JSTEP = 1;
    float scale = 0.0F;
    PRINT_MAP(0, NX, NY, layer.title, layer.plane, scale, window, out);
}

void write_layer(std::ostream& out, const LayerMap& layer, int NX, int NY) {
    static const fmt::EditList heading("(2/,A)");
    out << heading.write({layer.heading});
    write_dipoles(out, layer);
    write_layer_map(out, layer, NX, NY);
}

}  // namespace

std::string normal_summary_text(std::string_view title, float T, Complex Z0) {
    static const fmt::EditList summary(
        "(2/,' ',A80,2/,' ',7X,'T=',F13.5,' s      Z0 = (',1P,E13.6,', ',E13.6,' )',/,"
        "' ',7X,'ILambda0I=',E13.5,11X,'RhoApp=',E13.5,3/)");
    const NormalSummary s = normal_summary(Z0, T);
    // The title is padded or cut to 80 characters; the modulus of λ0 and the apparent resistivity
    // come from normal_summary.
    return summary.write({fmt::field(title, 80), T, Z0.real(), Z0.imag(), s.lambda0_modulus, s.rho_app});
}

std::vector<float> sheet_depths(const WorkHeader& h, int sheets) {
    std::vector<float> depths;
    float depth = 0.0F;
    // Each sheet starts one DZ entry deeper than the one before. Example: sheets = 3 gives 0,
    // DZ[0] and DZ[0] + DZ[1]. L past kLayerEntries − 1 reuses the last entry, and sheets ≤ 0
    // gives an empty list.
    for (int L = 0; L < sheets; ++L) {
        depths.push_back(depth);
        depth += h.DZ[static_cast<std::size_t>(std::min(L, kLayerEntries - 1))];
    }
    return depths;
}

std::string sheet_map_title(int L) {
    std::string title = "S_(x,y)         ";
    // L = 0..9 puts its digit at position 1, as "S3(x,y)" for L = 3; any other L gives '*'.
    title[1] = L >= 0 && L <= 9 ? static_cast<char>('0' + L) : '*';
    return title;
}

void write_model_report(std::ostream& out, const WorkHeader& h, std::span<const float> depths,
                        const std::vector<LayerMap>& maps) {
    out << normal_summary_text(h.title, h.T, h.Z);
    write_grid(out, h);
    write_layers(out, h);
    write_depths(out, depths);
    write_header_points(out, h);
    for (const LayerMap& layer : maps) {
        write_layer(out, layer, h.NX, h.NY);
    }
}

}  // namespace sheet::diagram
