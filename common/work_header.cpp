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

// Three slots of (3I6,4E12.5), columns 1-198.
constexpr std::string_view kIterationList = "(3I6,4E12.5,3I6,4E12.5,3I6,4E12.5)";

const fmt::EditList& headerStartList() {
    static const fmt::EditList list(kHeaderStartList);
    return list;
}

const fmt::EditList& headerRestList() {
    static const fmt::EditList list(kHeaderRestList);
    return list;
}

const fmt::EditList& nxyField() {
    static const fmt::EditList list("(I5)");
    return list;
}

const fmt::EditList& iterationList() {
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
std::string paddedRecord(const fmt::EditList& list, const fmt::Items& items, std::size_t length) {
    std::string text = record(list, items);
    text.resize(length, ' ');
    return text;
}

// A text item at the width of its field, cut or padded with blanks on the right, as the
// fixed-length texts of the record hold it (an A item wider than its text would pad on the left).
std::string fixedWidth(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

template <class T, std::size_t N>
void appendAll(fmt::Items& items, const std::array<T, N>& values) {
    fmt::append(items, std::span<const T>(values));
}

void appendComplex(fmt::Items& items, std::complex<float> z) {
    items.emplace_back(z.real());
    items.emplace_back(z.imag());
}

void appendComplex(fmt::Items& items, std::complex<double> z) {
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

std::string trimmedTag(std::string_view creatorTag) {
    const auto first = creatorTag.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = creatorTag.find_last_not_of(' ');
    return std::string(creatorTag.substr(first, last - first + 1));
}

std::string formatHeader(const WorkHeader& h) {
    const std::string start = record(
        headerStartList(), {fixedWidth(h.creatorTag, 16), fixedWidth(h.title, 80), h.T, std::string(1, h.polarization),
                            h.NX, h.NY, record(nxyField(), {h.NXY}), h.DX, h.DY, h.DXDY});
    fmt::Items items{h.NLAYER};
    appendAll(items, h.DZ);
    appendAll(items, h.SIGMA);
    items.insert(items.end(), {h.sheetCount, h.sheetIndex, h.ZRECV, h.NS_DPL});
    appendAll(items, h.IS_DPL);
    appendAll(items, h.JS_DPL);
    appendAll(items, h.ZS_DPL);
    items.emplace_back(h.NPOINT);
    for (const std::string& name : h.pointName) items.emplace_back(fixedWidth(name, 20));
    appendAll(items, h.pointX);
    appendAll(items, h.pointY);
    appendComplex(items, h.Z);
    items.insert(items.end(), {fixedWidth(h.SYB, 4), fixedWidth(h.SBL, 4)});
    appendAll(items, h.fftScratch);
    items.insert(items.end(), {h.IND_IN, h.optionWord, h.Snorm, h.S0, h.SMLT});
    appendComplex(items, h.Lambda0);
    appendComplex(items, h.Zd);
    appendComplex(items, h.Lambda0Single);
    appendAll(items, h.testValues);
    items.emplace_back(h.polarizationAngle);
    std::string text = start + record(headerRestList(), items);
    text.resize(kHeaderLength, ' ');
    return text;
}

WorkHead parseHeaderStart(std::string_view text) {
    ValueCursor in(headerStartList().read(text));
    WorkHead h;
    h.creatorTag = in.text();
    h.title = in.text();
    h.T = in.real4();
    const std::string polarization = in.text();
    h.polarization = polarization.empty() ? ' ' : polarization[0];
    h.NX = in.integer();
    h.NY = in.integer();
    try {
        h.NXY = static_cast<std::int32_t>(nxyField().read(in.text()).at(0).integer);
    } catch (const fmt::FormatReadError&) {
        h.NXY = -1;
    }
    h.DX = in.real4();
    h.DY = in.real4();
    h.DXDY = in.real4();
    return h;
}

WorkHeader parseHeader(std::string_view text) {
    WorkHeader h;
    static_cast<WorkHead&>(h) = parseHeaderStart(text);
    if (h.NXY < 0) throw fmt::FormatReadError("the header's NXY holds no number");
    ValueCursor in(headerRestList().read(text.substr(std::min(text.size(), kHeaderStartLength))));
    h.NLAYER = in.integer();
    in.reals(h.DZ);
    in.reals(h.SIGMA);
    h.sheetCount = in.integer();
    h.sheetIndex = in.integer();
    h.ZRECV = in.real4();
    h.NS_DPL = in.integer();
    in.integers(h.IS_DPL);
    in.integers(h.JS_DPL);
    in.reals(h.ZS_DPL);
    h.NPOINT = in.integer();
    for (auto& name : h.pointName) name = in.text();
    in.reals(h.pointX);
    in.reals(h.pointY);
    h.Z = in.complex4();
    h.SYB = in.text();
    h.SBL = in.text();
    in.integers(h.fftScratch);
    h.IND_IN = in.integer();
    h.optionWord = in.integer();
    h.Snorm = in.real4();
    h.S0 = in.real4();
    h.SMLT = in.real4();
    h.Lambda0 = in.complex8();
    h.Zd = in.complex8();
    h.Lambda0Single = in.complex4();
    in.reals(h.testValues);
    h.polarizationAngle = in.real4();
    return h;
}

int writeHeaderRecord(RecordStore& store, const WorkHeader& header) {
    std::string text = formatHeader(header);
    return store.write(2, 1, kHeaderLength / 4, kWorkRecordLength, storeBytes(text));
}

int readHeaderText(RecordStore& store, std::string& text) {
    text.assign(kHeaderLength, ' ');
    return store.read(2, 1, kHeaderLength / 4, kWorkRecordLength, storeBytes(text));
}

std::string formatIterationState(const IterateSlots& slots, std::size_t length) {
    fmt::Items items;
    for (const IterateSlot& s : slots) {
        items.insert(items.end(), {s.planeX, s.planeY, s.iteration, s.ANORM, s.SNORM, s.EPS, s.R});
    }
    return paddedRecord(iterationList(), items, length);
}

IterateSlots parseIterationState(std::string_view text) {
    ValueCursor in(iterationList().read(text));
    IterateSlots slots;
    for (IterateSlot& s : slots) {
        s.planeX = in.integer();
        s.planeY = in.integer();
        s.iteration = in.integer();
        s.ANORM = in.real4();
        s.SNORM = in.real4();
        s.EPS = in.real4();
        s.R = in.real4();
    }
    return slots;
}

IterateSlot parseNewestSlot(std::string_view text) { return parseIterationState(text)[0]; }

int writeIterationState(RecordStore& store, const IterateSlots& slots, std::size_t length) {
    std::string text = formatIterationState(slots, length);
    return store.write(4, 1, static_cast<std::int32_t>(length / 4), kWorkRecordLength,
                       storeBytes(text));
}

namespace {

std::optional<std::string> readIterationText(RecordStore& store) {
    std::string text(kIterationStateShort, ' ');
    if (store.read(4, 1, kIterationStateShort / 4, kWorkRecordLength, storeBytes(text)) !=
        RecordStore::kOk) {
        return {};
    }
    return text;
}

}  // namespace

std::optional<IterateSlot> readNewestSlot(RecordStore& store) {
    const std::optional<std::string> text = readIterationText(store);
    if (!text) return {};
    return parseNewestSlot(*text);
}

std::optional<IterateSlots> readIterationState(RecordStore& store) {
    const std::optional<std::string> text = readIterationText(store);
    if (!text) return {};
    return parseIterationState(*text);
}

}  // namespace sheet
