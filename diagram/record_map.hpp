// Where the diagram program finds its blocks in a work file, by the program that wrote it: its
// own modeling program (creator tag "QX-PROG") or the two sibling programs "QY-PROG" (several
// sheets) and "QW-PROG" (one sheet and a T-layer).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace sheet::diagram {

enum class Creator { QX, QY, QW };

// The creator by the header's tag, compared trimmed and left-justified; empty for any other tag.
std::optional<Creator> creator_of(std::string_view creator_tag);

// First records of the blocks (records of 4096 bytes). Complex blocks hold the real plane
// followed directly by the imaginary plane.
struct DiagramRecordMap {
    std::int32_t NR = 0;  // records of one real grid plane
    std::int32_t normalHx = 0, normalHy = 0, normalHz = 0;
    std::int32_t totalHx = 0, totalHy = 0, totalHz = 0;
    std::int32_t normalConductance = 0;  // real
    std::int32_t sourceX = 0, sourceY = 0;
    std::int32_t conductance = 0;  // real: S(x,y) of the first sheet
    std::int32_t sheetStride = 0;  // records from one sheet's conductance to the next (QY-PROG)
    std::int32_t tLayer = 0;       // real: the T-layer map (QW-PROG); 0 when there is none
    std::int32_t totalEx = 0, totalEy = 0;

    bool has_t_layer() const { return tLayer > 0; }
    // The conductance plane of sheet L = 0, 1, ...
    std::int32_t sheet_conductance(int L) const { return conductance + L * sheetStride; }
};

DiagramRecordMap record_map(Creator creator, std::int32_t NXY);

// Sheets whose conductance maps the report prints: the header's count for QY-PROG files, one
// for the others.
int sheets_of(Creator creator, int header_sheet_count);

}  // namespace sheet::diagram
