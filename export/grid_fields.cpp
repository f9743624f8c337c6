#include "export/grid_fields.hpp"

#include <algorithm>

#include "common/errors.hpp"
#include "common/name_field.hpp"
#include "diagram/diagram_work_file.hpp"
#include "diagram/record_map.hpp"

namespace sheet::exporter {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The reason of a work-file error as one line: its last line without the frame of "<<<" and ">>>".
std::string reason_of(const FatalError& error)
{
    std::string line = error.message().substr(error.message().find_last_of('\n') + 1);
    for (std::string_view frame : {"<<<", ">>>", "ERROR  :"}) {
        const std::size_t at = line.find(frame);
        if (at != std::string::npos) line.erase(at, frame.size());
    }
    line.erase(0, line.find_first_not_of(' '));
    return trimmed(line);
}

GridFields read_planes(diagram::DiagramWorkFile& file)
{
    const diagram::ShortHeader& h = file.short_header();
    const std::optional<diagram::Creator> creator = diagram::creator_of(h.creatorTag);
    if (!creator) throw ExportError("written by an unknown program");
    const diagram::DiagramRecordMap map = diagram::record_map(*creator, h.NXY);
    GridFields g;
    g.title = trimmed(h.title);
    g.polarization = h.polarization;
    g.T = h.T;
    g.NX = h.NX;
    g.NY = h.NY;
    g.DX = h.DX;
    g.DY = h.DY;
    g.S = file.real_plane(map.conductance, h.NXY);
    g.Ex = file.complex_plane(map.totalEx, h.NXY);
    g.Ey = file.complex_plane(map.totalEy, h.NXY);
    g.Hx = file.complex_plane(map.totalHx, h.NXY);
    g.Hy = file.complex_plane(map.totalHy, h.NXY);
    g.Hz = file.complex_plane(map.totalHz, h.NXY);
    return g;
}

}  // namespace

GridFields read_grid_fields(const fs::path& file)
{
    const std::string name = file.string();
    std::error_code error;
    if (!fs::exists(file, error)) throw ExportError(name + ": no such file");
    if (!fs::is_regular_file(file, error)) throw ExportError(name + ": not a file");
    try {
        diagram::DiagramWorkFile work(NameField(name.size(), name), StoreNameRule::TrimTrailingBlanks);
        return read_planes(work);
    } catch (const FatalError& failure) {
        throw ExportError(name + ": " + reason_of(failure));
    } catch (const ExportError& failure) {
        throw ExportError(name + ": " + failure.what());
    }
}

FieldPair polarization_pair(const GridFields& a, const GridFields& b)
{
    if (a.NX != b.NX || a.NY != b.NY || a.DX != b.DX || a.DY != b.DY) {
        throw ExportError("the two work files have different grids");
    }
    if (a.T != b.T) throw ExportError("the two work files have different periods");
    if (a.polarization == 'X' && b.polarization == 'Y') return {a, b};
    if (a.polarization == 'Y' && b.polarization == 'X') return {b, a};
    throw ExportError(std::string("the two work files are polarizations ") + a.polarization + " and " +
                      b.polarization + ", not X and Y");
}

}  // namespace sheet::exporter
