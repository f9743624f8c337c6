#include "common/work_header.hpp"

#include <algorithm>
#include <span>

#include "common/edit_list.hpp"
#include "common/work_file.hpp"

namespace sheet {

namespace {

// Items 1-7 of the header record, columns 1-152. NXY (I5) goes through its text (A5), so that a
// field that holds no number does not stop the items after it from being read.
constexpr std::string_view kHeaderStartList = "(A16,A80,E12.5,A1,2I4,A5,3E10.3)";
constexpr std::size_t kHeaderStartLength = 152;
// Items 8-31, columns 153-5025.
constexpr std::string_view kHeaderRestList =
    "(I4,23E12.5,23E12.5,2I4,E12.5,I4,64I4,64I4,64E12.5,I4,"
    "64A20,64E12.5,64E12.5,2E12.5,A4,A4,2I4,3I5,3E12.5,2D12.5,2D12.5,2E12.5,2E12.5,F6.1)";

// The large-grid form: a grid of more than kClassicNxyMax cells has "*****" in its NXY field
// (what I5 writes for a number too wide for it), so that readers of the classic form refuse the
// file as a grid too large, and its NXY in item 32, columns 5027-5046, after the tag LARGENXY.
// A header of the classic form leaves those columns blank.
constexpr std::string_view kLargeGridList = "(1X,A8,I12)";
constexpr std::size_t kLargeGridColumn = 5025;  // item 32 starts after this many columns
constexpr std::string_view kLargeGridTag = "LARGENXY";
constexpr std::string_view kOverflowNxy = "*****";

// Three slots of (3I6,4E12.5), columns 1-198.
constexpr std::string_view kIterationList = "(3I6,4E12.5,3I6,4E12.5,3I6,4E12.5)";

const fmt::EditList& header_start_list() {
    static const fmt::EditList list(kHeaderStartList);
    return list;
}

const fmt::EditList& header_rest_list() {
    static const fmt::EditList list(kHeaderRestList);
    return list;
}

const fmt::EditList& nxy_field() {
    static const fmt::EditList list("(I5)");
    return list;
}

const fmt::EditList& large_grid_list() {
    static const fmt::EditList list(kLargeGridList);
    return list;
}

bool large_grid(std::int32_t NXY) { return NXY > kClassicNxyMax; }

// Item 32's NXY; -1 when the columns hold no large-grid item.
std::int32_t large_grid_nxy(std::string_view text) {
    if (text.size() <= kLargeGridColumn) return -1;
    try {
        const std::vector<fmt::ReadValue> v = large_grid_list().read(text.substr(kLargeGridColumn));
        if (v.at(0).text != kLargeGridTag) return -1;
        return static_cast<std::int32_t>(v.at(1).integer);
    } catch (const fmt::FormatReadError&) {
        return -1;
    }
}

const fmt::EditList& iteration_list() {
    static const fmt::EditList list(kIterationList);
    return list;
}

// The one record an edit list writes, without its line end.
std::string record(const fmt::EditList& list, const fmt::Items& items) {
    std::string text = list.write(items);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The one record an edit list writes, without its line end, padded with blanks to `length`.
std::string padded_record(const fmt::EditList& list, const fmt::Items& items, std::size_t length) {
    std::string text = record(list, items);
    text.resize(length, ' ');
    return text;
}

// A text item at the width of its field, cut or padded with blanks on the right, as the
// fixed-length texts of the record hold it (an A item wider than its text would pad on the left).
std::string fixed_width(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

template <class T, std::size_t N>
void append_all(fmt::Items& items, const std::array<T, N>& values) {
    fmt::append(items, std::span<const T>(values));
}

void append_complex(fmt::Items& items, std::complex<float> z) {
    items.emplace_back(z.real());
    items.emplace_back(z.imag());
}

void append_complex(fmt::Items& items, std::complex<double> z) {
    items.emplace_back(z.real());
    items.emplace_back(z.imag());
}

// Hands out the values of a parsed record in the order of its data items.
class ValueCursor {
public:
    explicit ValueCursor(std::vector<fmt::ReadValue> values) : values_(std::move(values)) {}

    std::string text() { return next().text; }
    std::int32_t integer() { return static_cast<std::int32_t>(next().integer); }
    float real4() { return next().real4; }
    double real8() { return next().real; }
    std::complex<float> complex4() {
        const float re = real4();
        return {re, real4()};
    }
    std::complex<double> complex8() {
        const double re = real8();
        return {re, real8()};
    }
    template <std::size_t N>
    void integers(std::array<std::int32_t, N>& out) {
        for (auto& v : out) v = integer();
    }
    template <std::size_t N>
    void reals(std::array<float, N>& out) {
        for (auto& v : out) v = real4();
    }

private:
    const fmt::ReadValue& next() { return values_.at(position_++); }

    std::vector<fmt::ReadValue> values_;
    std::size_t position_ = 0;
};

}  // namespace

std::string trimmed_tag(std::string_view creator_tag) {
    const auto first = creator_tag.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = creator_tag.find_last_not_of(' ');
    return std::string(creator_tag.substr(first, last - first + 1));
}

std::string format_header(const WorkHeader& h) {
    const std::string nxy = large_grid(h.NXY) ? std::string(kOverflowNxy) : record(nxy_field(), {h.NXY});
    const std::string start = record(header_start_list(), {fixed_width(h.creator_tag, 16), fixed_width(h.title, 80),
                                                           h.T, std::string(1, h.polarization), h.NX, h.NY, nxy,
                                                           h.DX, h.DY, h.DXDY});
    fmt::Items items{h.NLAYER};
    append_all(items, h.DZ);
    append_all(items, h.SIGMA);
    items.insert(items.end(), {h.sheet_count, h.sheet_index, h.ZRECV, h.NS_DPL});
    append_all(items, h.IS_DPL);
    append_all(items, h.JS_DPL);
    append_all(items, h.ZS_DPL);
    items.emplace_back(h.NPOINT);
    for (const std::string& name : h.point_name) items.emplace_back(fixed_width(name, 20));
    append_all(items, h.point_x);
    append_all(items, h.point_y);
    append_complex(items, h.Z);
    items.insert(items.end(), {fixed_width(h.SYB, 4), fixed_width(h.SBL, 4)});
    append_all(items, h.fft_scratch);
    items.insert(items.end(), {h.IND_IN, h.option_word, h.Snorm, h.S0, h.SMLT});
    append_complex(items, h.Lambda0);
    append_complex(items, h.Zd);
    append_complex(items, h.Lambda0Single);
    append_all(items, h.test_values);
    items.emplace_back(h.polarization_angle);
    std::string text = start + record(header_rest_list(), items);
    if (large_grid(h.NXY)) text += record(large_grid_list(), {std::string(kLargeGridTag), h.NXY});
    text.resize(kHeaderLength, ' ');
    return text;
}

std::string numerical_grid_line(const WorkHead& h) {
    const fmt::EditList grid("(2/,' Numerical Grid   :   ','Nx='," + fmt::integer_edit(h.NX, 3) + ",3X,'Ny='," +
                             fmt::integer_edit(h.NY, 3) + ",7X,'Dx=',1P,E9.2,3X,'Dy=',E9.2,2/)");
    return grid.write({h.NX, h.NY, h.DX, h.DY});
}

WorkHead parse_header_start(std::string_view text) {
    ValueCursor in(header_start_list().read(text));
    WorkHead h;
    h.creator_tag = in.text();
    h.title = in.text();
    h.T = in.real4();
    const std::string polarization = in.text();
    h.polarization = polarization.empty() ? ' ' : polarization[0];
    h.NX = in.integer();
    h.NY = in.integer();
    const std::string nxy = in.text();
    try {
        h.NXY = nxy == kOverflowNxy ? large_grid_nxy(text) : static_cast<std::int32_t>(nxy_field().read(nxy).at(0).integer);
    } catch (const fmt::FormatReadError&) {
        h.NXY = -1;
    }
    h.DX = in.real4();
    h.DY = in.real4();
    h.DXDY = in.real4();
    return h;
}

WorkHeader parse_header(std::string_view text) {
    WorkHeader h;
    static_cast<WorkHead&>(h) = parse_header_start(text);
    if (h.NXY < 0) throw fmt::FormatReadError("the header's NXY holds no number");
    ValueCursor in(header_rest_list().read(text.substr(std::min(text.size(), kHeaderStartLength))));
    h.NLAYER = in.integer();
    in.reals(h.DZ);
    in.reals(h.SIGMA);
    h.sheet_count = in.integer();
    h.sheet_index = in.integer();
    h.ZRECV = in.real4();
    h.NS_DPL = in.integer();
    in.integers(h.IS_DPL);
    in.integers(h.JS_DPL);
    in.reals(h.ZS_DPL);
    h.NPOINT = in.integer();
    for (auto& name : h.point_name) name = in.text();
    in.reals(h.point_x);
    in.reals(h.point_y);
    h.Z = in.complex4();
    h.SYB = in.text();
    h.SBL = in.text();
    in.integers(h.fft_scratch);
    h.IND_IN = in.integer();
    h.option_word = in.integer();
    h.Snorm = in.real4();
    h.S0 = in.real4();
    h.SMLT = in.real4();
    h.Lambda0 = in.complex8();
    h.Zd = in.complex8();
    h.Lambda0Single = in.complex4();
    in.reals(h.test_values);
    h.polarization_angle = in.real4();
    return h;
}

int write_header_record(RecordStore& store, const WorkHeader& header) {
    std::string text = format_header(header);
    return store.write(2, 1, kHeaderLength / 4, kWorkRecordLength, store_bytes(text));
}

int read_header_text(RecordStore& store, std::string& text) {
    text.assign(kHeaderLength, ' ');
    return store.read(2, 1, kHeaderLength / 4, kWorkRecordLength, store_bytes(text));
}

std::string format_iteration_state(const IterateSlots& slots, std::size_t length) {
    fmt::Items items;
    for (const IterateSlot& s : slots) {
        items.insert(items.end(), {s.plane_x, s.plane_y, s.iteration, s.ANORM, s.SNORM, s.EPS, s.R});
    }
    return padded_record(iteration_list(), items, length);
}

IterateSlots parse_iteration_state(std::string_view text) {
    ValueCursor in(iteration_list().read(text));
    IterateSlots slots;
    for (IterateSlot& s : slots) {
        s.plane_x = in.integer();
        s.plane_y = in.integer();
        s.iteration = in.integer();
        s.ANORM = in.real4();
        s.SNORM = in.real4();
        s.EPS = in.real4();
        s.R = in.real4();
    }
    return slots;
}

IterateSlot parse_newest_slot(std::string_view text) { return parse_iteration_state(text)[0]; }

int write_iteration_state(RecordStore& store, const IterateSlots& slots, std::size_t length) {
    std::string text = format_iteration_state(slots, length);
    return store.write(4, 1, static_cast<std::int32_t>(length / 4), kWorkRecordLength, store_bytes(text));
}

namespace {

std::optional<std::string> read_iteration_text(RecordStore& store) {
    std::string text(kIterationStateShort, ' ');
    if (store.read(4, 1, kIterationStateShort / 4, kWorkRecordLength, store_bytes(text)) != RecordStore::kOk) {
        return {};
    }
    return text;
}

}  // namespace

std::optional<IterateSlot> read_newest_slot(RecordStore& store) {
    const std::optional<std::string> text = read_iteration_text(store);
    if (!text) return {};
    return parse_newest_slot(*text);
}

std::optional<IterateSlots> read_iteration_state(RecordStore& store) {
    const std::optional<std::string> text = read_iteration_text(store);
    if (!text) return {};
    return parse_iteration_state(*text);
}

}  // namespace sheet
