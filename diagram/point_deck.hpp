// The output points of the diagram program: the group OUTPUT_POINTS of the point file, the list
// of listed and generated points, its checks against the grid, and the base point.
#pragma once
#include <string>
#include <vector>

#include "common/text_input.hpp"

namespace sheet::diagram {

inline constexpr int kMaxDiagramPoints = 1024;
inline constexpr std::size_t kPointNameLength = 20;

// The members of OUTPUT_POINTS with their defaults.
struct PointDeck {
    int NDIAG = 0;                   // number of listed points
    std::vector<std::string> PDG;    // names, 20 characters each
    std::vector<int> IDG;            // column indices (x); 0 where not given
    std::vector<int> JDG;            // row indices (y); 0 where not given
    int NBASE = 0;                   // number of the base point in the list
    int ID0 = 0, IDL = -1, IDS = 1;  // generated columns ID0, ID0+IDS, ... up to IDL
    int JD0 = 0, JDL = -1, JDS = 1;  // generated rows

    PointDeck();
};

// Reads the group OUTPUT_POINTS; members not given keep their defaults.
PointDeck read_point_deck(TextInput& in);

struct OutputPoint {
    std::string name;  // 20 characters, blank for a generated point
    int IDG = 0;       // column index, 1..NX
    int JDG = 0;       // row index, 1..NY
};

struct PointList {
    std::vector<OutputPoint> points;
    bool cut = false;  // the listed and generated points were more than kMaxDiagramPoints
};

// The NDIAG listed points followed by the generated array (columns outer, rows inner), cut at
// kMaxDiagramPoints. IDS or JDS not above 0 count as 1. Throws FatalError for NDIAG < 0.
PointList point_list(const PointDeck& deck);

// Every point must lie on the NX by NY grid; checked point by point in list order, the column
// first. Throws FatalError with the message of the first failing index.
void check_point_indices(const std::vector<OutputPoint>& points, int NX, int NY);

// The 0-based index of base point NBASE (1..count); throws FatalError outside that range.
std::size_t base_point_index(int NBASE, std::size_t count);

// The screen note written when the list was cut: (/,A,I5,A).
std::string cut_note();

}  // namespace sheet::diagram
