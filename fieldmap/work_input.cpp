/*
 * Reads and checks a work file on channel WORK_IO1. The constructor opens it or ends the run, and
 * readHeader with parseHeaderHead gives the header's first items. checkGrid and checkFullHeader
 * end the run on values outside the limits they test. setGridSize fixes plan_, whose NXY sizes
 * every plane readReal and readComplex return. A failed check or short read goes to fail and ends
 * the run.
 */
#include "fieldmap/work_input.hpp"

#include <cmath>
#include <span>

#include "common/edit_list.hpp"
#include "fieldmap/messages.hpp"

namespace sheet::fieldmap {

namespace {

constexpr int kMaxLayerCount = kMaxLayers - 1;  // layers below the gap: DZ(2..23)

// Zero, negative values, NaN and infinity all fail.
bool positive(float v) { return std::isfinite(v) && v > 0.0f; }

bool dipolesInsideGrid(const WorkHeader& h) {
    // Only the first NS_DPL entries are checked: each IS_DPL within 1..NX and JS_DPL within 1..NY.
    if (h.NS_DPL < 0 || h.NS_DPL > kMaxDipoles) return false;
    for (int k = 0; k < h.NS_DPL; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        if (h.IS_DPL[ku] < 1 || h.IS_DPL[ku] > h.NX || h.JS_DPL[ku] < 1 || h.JS_DPL[ku] > h.NY) {
            return false;
        }
    }
    return true;
}

}  // namespace

HeaderHead parseHeaderHead(std::string_view headerText) {
    // NXY is taken as text first: a grid too large for the limit may not fit its I5 field, and
    // that must end the run as a grid too large, not as a header that cannot be read.
    static const fmt::EditList list("(A16,A80,E12.5,A1,2I4,A5)");
    static const fmt::EditList nxyField("(I5)");
    const std::vector<fmt::ReadValue> v = list.read(headerText);
    HeaderHead head;
    head.creatorTag = v.at(0).text;
    head.title = v.at(1).text;
    head.T = v.at(2).real4;
    // An empty polarization field becomes a blank.
    head.polarization = v.at(3).text.empty() ? ' ' : v.at(3).text[0];
    head.NX = static_cast<int>(v.at(4).integer);
    head.NY = static_cast<int>(v.at(5).integer);
    try {
        head.NXY = static_cast<int>(nxyField.read(v.at(6).text).at(0).integer);
    } catch (const fmt::FormatReadError&) {
        head.NXY = -1;  // checked with the grid
    }
    return head;
}

void checkGrid(const HeaderHead& head) {
    // I4 fields hold at most 9999, so the product cannot overflow.
    if (head.NX * head.NY > kMaxGridCells) fail(ErrorSource::Dialogue, message::kGridTooLarge);
    if (head.NX < 1 || head.NY < 1 || head.NXY != head.NX * head.NY) {
        fail(ErrorSource::Dialogue, message::kDamagedHeader);
    }
}

void checkFullHeader(const WorkHeader& h) {
    const bool sound = positive(h.T) && positive(h.DX) && positive(h.DY) && h.NLAYER >= 1 &&
                       h.NLAYER <= kMaxLayerCount && dipolesInsideGrid(h) && h.NPOINT >= 0 &&
                       h.NPOINT <= kMaxHeaderPoints;
    if (!sound) fail(ErrorSource::Routine, message::kDamagedHeader);
}

WorkFileInput::WorkFileInput(const NameField& name) {
    if (channels_.WORK_IO1.open('o', name) == RecordStore::kOk) return;
    // The report carries the file's name and the store's last error number as I5, ahead of the
    // message.
    static const fmt::EditList report("(3A,I5,A)");
    fail(ErrorSource::Dialogue, message::kCannotOpen,
         report.write({" <<<  File= ", name.field(), "  IOstat=", channels_.WORK_IO1.lastError(), " >>>"}));
}

// The channel is closed when an exception from a later read unwinds this object.
WorkFileInput::~WorkFileInput() { channels_.WORK_IO1.close(); }

bool WorkFileInput::readHeader(std::string& text) {
    return readHeaderText(channels_.WORK_IO1, text) == RecordStore::kOk;
}

std::optional<int> WorkFileInput::statusWord() { return readStatusText(channels_.WORK_IO1); }

void WorkFileInput::setGridSize(std::int32_t NXY) { plan_ = recordPlan(NXY).work; }

std::vector<float> WorkFileInput::readReal(std::int32_t record) {
    // The plane is sized from plan_, so setGridSize must come first.
    std::vector<float> plane(static_cast<std::size_t>(plan_.NXY));
    if (channels_.WORK_IO1.read(record, 1, plan_.NXY, kWorkRecordLength, storeBytes(std::span(plane))) !=
        RecordStore::kOk) {
        fail(ErrorSource::Routine, message::kTruncated);
    }
    return plane;
}

ComplexPlane WorkFileInput::readComplex(std::int32_t record) {
    ComplexPlane plane{std::vector<float>(static_cast<std::size_t>(plan_.NXY)),
                       std::vector<float>(static_cast<std::size_t>(plan_.NXY))};
    // Both halves come in one read from the same starting record, into the real plane then the
    // imaginary one.
    if (channels_.WORK_IO1.read(record, 2, plan_.NXY, kWorkRecordLength, storeBytes(std::span(plane.re)),
                                storeBytes(std::span(plane.im))) != RecordStore::kOk) {
        fail(ErrorSource::Routine, message::kTruncated);
    }
    return plane;
}

}  // namespace sheet::fieldmap
