#include "diagram/diagram_work_file.hpp"

#include <cctype>
#include <cmath>
#include <optional>
#include <span>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/work_file.hpp"
#include "diagram/diagram_messages.hpp"

namespace sheet::diagram {

namespace {

constexpr int kMaxGridCells = 65536;

// " <<<  File= " name, in its full field width.
std::string file_line(const NameField& name)
{
    static const fmt::EditList line("(3A)");
    return line.write({" <<<  File= ", name.field(), "  >>>"});
}

// A grid and period a modeling run can have written; anything else is no work file.
bool plausible(const ShortHeader& h)
{
    return h.NX >= 1 && h.NY >= 1 && h.NXY == h.NX * h.NY && h.NXY <= kMaxGridCells &&
           std::isfinite(h.T) && h.T > 0.0F;
}

// The counts of the header within their lists: layers 0..22 (DZ and SIGMA hold NLAYER + 1
// entries), dipoles and points at most 64.
bool lists_fit(const WorkHeader& h)
{
    return h.NLAYER >= 0 && h.NLAYER < kMaxLayers && h.NS_DPL >= 0 && h.NS_DPL <= kMaxDipoles &&
           h.NPOINT >= 0 && h.NPOINT <= kMaxHeaderPoints;
}

}  // namespace

ShortHeader parse_short_header(std::string_view header_text)
{
    static const fmt::EditList list("(A16,A80,E12.5,A1,2I4,I5,3E10.3)");
    const auto v = list.read(header_text);
    ShortHeader h;
    h.creatorTag = v.at(0).text;
    h.title = v.at(1).text;
    h.T = v.at(2).real4;
    h.polarization = static_cast<char>(std::toupper(static_cast<unsigned char>(v.at(3).text.at(0))));
    // The grid sizes fit their 4 and 5 columns; the cast cannot lose digits.
    h.NX = static_cast<int>(v.at(4).integer);
    h.NY = static_cast<int>(v.at(5).integer);
    h.NXY = static_cast<int>(v.at(6).integer);
    h.DX = v.at(7).real4;
    h.DY = v.at(8).real4;
    h.DXDY = v.at(9).real4;
    return h;
}

bool same_model(const ShortHeader& a, const ShortHeader& b)
{
    return a.creatorTag == b.creatorTag && a.title == b.title && a.T == b.T && a.NX == b.NX &&
           a.NY == b.NY && a.DX == b.DX && a.DY == b.DY;
}

std::string header_note(const ShortHeader& h)
{
    static const fmt::EditList note("(3/,' ',A16,2/,' ',A80,2/,' ',7X,'T=',F11.5,' s ')");
    return note.write({h.creatorTag, h.title, h.T});
}

DiagramWorkFile::DiagramWorkFile(const NameField& name, StoreNameRule rule)
    : name_(name), store_(rule)
{
    if (store_.open('t', name_.field()) != RecordStore::kOk) {
        static const fmt::EditList report("(3A,I5,A)");
        throw FatalError(
            report.write({" <<<  File= ", name_.field(), "  IOstat=", store_.lastError(), " >>>"}) +
            std::string(message::kNotExecuted));
    }
    const std::optional<int> status = readStatusText(store_);
    if (!status || *status != 3) {
        throw FatalError(std::string(message::kNotExecuted));
    }
    if (readHeaderText(store_, headerText_) != RecordStore::kOk) {
        fail(message::kIncomplete);
    }
    try {
        short_ = parse_short_header(headerText_);
    } catch (const fmt::FormatReadError&) {
        fail(message::kNotWorkFile);
    }
    if (!plausible(short_)) {
        fail(message::kNotWorkFile);
    }
}

WorkHeader DiagramWorkFile::full_header(bool sheet_count_used) const
{
    WorkHeader h;
    try {
        h = parseHeader(headerText_);
    } catch (const fmt::FormatReadError&) {
        fail(message::kNotWorkFile);
    }
    if (!lists_fit(h) || (sheet_count_used && (h.sheetCount < 1 || h.sheetCount > kMaxLayers))) {
        fail(message::kNotWorkFile);
    }
    return h;
}

std::vector<float> DiagramWorkFile::real_plane(std::int32_t record, int NXY)
{
    std::vector<float> plane(static_cast<std::size_t>(NXY));
    if (store_.read(record, 1, NXY, kWorkRecordLength, storeBytes(std::span<float>(plane))) !=
        RecordStore::kOk) {
        fail(message::kIncomplete);
    }
    return plane;
}

std::vector<Complex> DiagramWorkFile::complex_plane(std::int32_t record, int NXY)
{
    const auto n = static_cast<std::size_t>(NXY);
    std::vector<float> re(n);
    std::vector<float> im(n);
    if (store_.read(record, 2, NXY, kWorkRecordLength, storeBytes(std::span<float>(re)),
                    storeBytes(std::span<float>(im))) != RecordStore::kOk) {
        fail(message::kIncomplete);
    }
    std::vector<Complex> plane(n);
    for (std::size_t k = 0; k < n; ++k) {
        plane[k] = {re[k], im[k]};
    }
    return plane;
}

IterateSlot DiagramWorkFile::newest_slot()
{
    std::optional<IterateSlot> slot;
    try {
        slot = readNewestSlot(store_);
    } catch (const fmt::FormatReadError&) {
        fail(message::kNotWorkFile);
    }
    if (!slot) {
        fail(message::kIncomplete);
    }
    return *slot;
}

void DiagramWorkFile::fail(std::string_view message) const
{
    throw FatalError(file_line(name_) + std::string(message));
}

}  // namespace sheet::diagram
