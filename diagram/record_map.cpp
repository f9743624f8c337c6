/*
 * Maps a work file's creator tag to the first record of each block the diagram program reads.
 * Files from its own program take recordPlan's layout for the grid size. The two sibling layouts
 * share their field blocks through sibling_common and differ only in where the source,
 * conductance, T-layer and total E planes start. creator_of must succeed before record_map can
 * pick a layout.
 */
#include "diagram/record_map.hpp"

#include "common/work_file.hpp"
#include "common/work_header.hpp"

namespace sheet::diagram {

namespace {

// The sibling programs start their planes one record earlier; their blocks up to the source
// planes follow the same order as ours.
DiagramRecordMap sibling_common(std::int32_t NR)
{
    DiagramRecordMap m;
    m.NR = NR;
    m.normalHx = 5;
    // Each complex block spans two planes, real then imaginary, so the field blocks step by 2·NR.
    // With NR = 3, Hy starts at record 11.
    m.normalHy = 5 + 2 * NR;
    m.normalHz = 5 + 4 * NR;
    m.totalHx = 5 + 6 * NR;
    m.totalHy = 5 + 8 * NR;
    m.totalHz = 5 + 10 * NR;
    // Normal conductance is one real plane, so the sibling maps can start sourceX at 5 + 13·NR.
    m.normalConductance = 5 + 12 * NR;
    return m;
}

DiagramRecordMap own_map(std::int32_t NXY)
{
    const WorkFilePlan plan = recordPlan(NXY).work;
    DiagramRecordMap m;
    m.NR = plan.NR;
    m.normalHx = plan.normalHx;
    m.normalHy = plan.normalHy;
    m.normalHz = plan.normalHz;
    m.totalHx = plan.totalHx;
    m.totalHy = plan.totalHy;
    m.totalHz = plan.totalHz;
    m.normalConductance = plan.normalConductance;
    m.sourceX = plan.sourceX;
    m.sourceY = plan.sourceY;
    m.conductance = plan.conductance;
    m.totalEx = plan.totalEx;
    m.totalEy = plan.totalEy;
    return m;
}

DiagramRecordMap multi_sheet_map(std::int32_t NR)
{
    DiagramRecordMap m = sibling_common(NR);
    m.sourceX = 5 + 13 * NR;
    m.sourceY = 5 + 15 * NR;
    m.conductance = 5 + 17 * NR;
    // Each sheet takes ten planes, so sheet 1's conductance starts at 5 + 27·NR.
    m.sheetStride = 10 * NR;
    m.totalEx = 5 + 18 * NR;
    m.totalEy = 5 + 20 * NR;
    return m;
}

DiagramRecordMap t_layer_map(std::int32_t NR)
{
    DiagramRecordMap m = sibling_common(NR);
    m.sourceX = 5 + 14 * NR;
    m.sourceY = 5 + 16 * NR;
    m.conductance = 5 + 20 * NR;
    m.tLayer = 5 + 21 * NR;
    m.totalEx = 5 + 22 * NR;
    m.totalEy = 5 + 24 * NR;
    return m;
}

}  // namespace

std::optional<Creator> creator_of(std::string_view creator_tag)
{
    const std::string tag = trimmedTag(creator_tag);
    if (tag == "QX-PROG") return Creator::QX;
    if (tag == "QY-PROG") return Creator::QY;
    if (tag == "QW-PROG") return Creator::QW;
    return std::nullopt;
}

DiagramRecordMap record_map(Creator creator, std::int32_t NXY)
{
    // Both sibling layouts take NR from planeRecords for the grid size. The own layout asks
    // recordPlan instead.
    const std::int32_t NR = planeRecords(NXY);
    switch (creator) {
        case Creator::QY: return multi_sheet_map(NR);
        case Creator::QW: return t_layer_map(NR);
        // QX leaves the switch and falls to own_map.
        case Creator::QX: break;
    }
    return own_map(NXY);
}

int sheets_of(Creator creator, int header_sheet_count)
{
    // Only QY-PROG files report more than one sheet. Any other creator reports exactly one,
    // whatever the header count.
    return creator == Creator::QY ? header_sheet_count : 1;
}

}  // namespace sheet::diagram
