/*
 * Builds the model tables of the reports as text. Each function flattens model fields into one
 * item list and writes it through a fixed edit list, whose last parenthesised group repeats once
 * for each row. The two layer tables share one row helper and differ only in the gap row placed
 * before the rows. Each edit list is built once, on the first call of its function.
 */
#include "engine/model/model_tables.hpp"

#include "common/edit_list.hpp"

namespace sheet::engine {

namespace {

// Reads DZ and SIGMA at indices 1..NLAYER, so both arrays need at least NLAYER+1 elements, and
// element 0 is not used here. With NLAYER = 2 the items are 1, DZ[1], SIGMA[1], 2, DZ[2],
// SIGMA[2].
fmt::Items layer_rows(const Model& m) {
    fmt::Items items;
    // Row k shows layer k below the gap: DZ(k+1) and SIGMA(k+1); the last row is the half-space.
    for (int k = 1; k <= m.NLAYER; ++k) items.insert(items.end(), {k, m.DZ[k], m.SIGMA[k]});
    return items;
}

}  // namespace

std::string layer_table(const Model& m) {
    static const fmt::EditList list(
        "(' ',7X,50('-'),/,' ',7X,':  Layer',4X,':',8X,'Dz',9X,':',6X,'Sigma     :',/,' ',7X,50('-'),/,"
        "(' ',7X,':',I6,5X,':',1P,E14.2,5X,':',E14.2,2X,':'))");
    return list.write(layer_rows(m));
}

std::string layer_table_with_gap(const Model& m) {
    static const fmt::EditList list(
        "(' ',7X,50('-'),/,' ',7X,':  Layer',4X,':',8X,'Dz',9X,':',6X,'Sigma     :',/,' ',7X,50('-'),/,"
        "' ',7X,':',6X,5X,':',1P,E14.2,5X,':',14X,2X,':',/,"
        "(' ',7X,':',I6,5X,':',1P,E14.2,5X,':',E14.2,2X,':'))");
    // DZ0 goes first because the gap row's descriptors take one real only; the repeated group then
    // takes the layer triples.
    fmt::Items items{m.DZ0};
    fmt::Items rows = layer_rows(m);
    items.insert(items.end(), rows.begin(), rows.end());
    return list.write(items);
}

std::string points_table(const Model& m) {
    static const fmt::EditList list(
        "(2/,' ',62('-'),/,' :',4X,'Point',11X,':',8X,'X_point',4X,':',8X,'Y_point',4X,':',/,' ',62('-'),/,"
        "(' :',A20,':',1P,E15.2,4X,':',E15.2,4X,':'))");
    fmt::Items items;
    // Points are counted from 0 here, unlike the layer loop; each row takes a name (A20) and two
    // reals.
    for (int k = 0; k < m.NPOINT; ++k) items.insert(items.end(), {m.POINT[k], m.XPNT[k], m.YPNT[k]});
    return list.write(items);
}

std::string electric_dipole_table(const Model& m) {
    static const fmt::EditList list(
        "(2/,' ',34('-'),/,' :',4X,'Ndip',2X,':',4X,'Idip',2X,':',4X,'Jdip',2X,':',/,' ',34('-'),/,"
        "(' :',I8,2X,':',I8,2X,':',I8,2X,':'))");
    fmt::Items items;
    for (int k = 0; k < m.NS_DPL; ++k) items.insert(items.end(), {k + 1, m.IS_DPL[k], m.JS_DPL[k]});
    return list.write(items);
}

std::string magnetic_dipole_table(const Model& m) {
    static const fmt::EditList list(
        "(2/,' ',44('-'),/,' :',4X,'Ndip',2X,':',4X,'Idip',2X,':',4X,'Jdip',2X,':',4X,'Zdip',2X,':',/,"
        "' ',44('-'),/,(' :',I8,2X,':',I8,2X,':',I8,2X,':',1P,E8.1,2X,':'))");
    fmt::Items items;
    for (int k = 0; k < m.NS_DPL; ++k) items.insert(items.end(), {k + 1, m.IS_DPL[k], m.JS_DPL[k], m.ZS_DPL[k]});
    return list.write(items);
}

std::string receiver_level_line(const Model& m) {
    static const fmt::EditList list("(2/,' ZRecvM=',1P,E10.3)");
    return list.write({m.ZRECV});
}

}  // namespace sheet::engine
