/*
 * Implements the work-file reader behind a byte source: a file stream, a copied byte buffer or a
 * record store, each answering reads at byte offsets. WorkFileReader reads the header text of
 * record 2 once and keeps it, then parses and checks items 1-7 (head) before the whole header
 * (header). Blocks are located by creator() and head().NXY through the record plans below, then
 * read and scanned for NaN or infinity. Every failure leaves as a WorkFileError built by fail_for,
 * whose message begins with the file's name. check_work_bytes runs the whole sequence on bytes in
 * memory and turns the first error into its fault.
 */
#include "common/work_reader.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

#include "common/edit_list.hpp"
#include "common/work_file.hpp"

namespace sheet {

// Planes are transferred straight into float storage, one float per four-byte word, so this width
// is required.
static_assert(sizeof(float) == 4);

namespace {

// Bytes per word of the record store; StoreSource needs offsets and lengths that are whole
// multiples of it.
constexpr std::int64_t kWordBytes = 4;

// ---- sources ----------------------------------------------------------------------------------

class PathSource : public WorkSource {
public:
    explicit PathSource(std::ifstream stream) : stream_(std::move(stream)) {}

    // clear() is needed because an earlier short read leaves eofbit or failbit set, which would
    // make seekg and this read fail. On a short read the bytes read are kept and the rest of `out`
    // is left as it was, as WorkSource requires.
    bool read(std::int64_t offset, std::span<std::byte> out) override {
        stream_.clear();
        stream_.seekg(offset);
        stream_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
        return stream_.gcount() == static_cast<std::streamsize>(out.size());
    }

private:
    std::ifstream stream_;
};

class MemorySource : public WorkSource {
public:
    explicit MemorySource(std::span<const std::byte> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    bool read(std::int64_t offset, std::span<std::byte> out) override {
        const auto size = static_cast<std::int64_t>(bytes_.size());
        // An offset at or past the end holds no bytes: the read succeeds only when nothing was
        // asked for (size 10, offset 10, empty `out` gives true).
        if (offset < 0 || offset >= size) return out.empty();
        const auto available = static_cast<std::size_t>(size - offset);
        // A read that runs past the end copies what there is and reports failure, leaving the rest
        // of `out` as it was.
        const std::size_t n = std::min(available, out.size());
        std::copy_n(bytes_.begin() + offset, n, out.begin());
        return n == out.size();
    }

private:
    std::vector<std::byte> bytes_;
};

// Reads through a record store with records of one word: every offset the reader uses is a
// whole number of words. The store is the source's own or one its caller keeps.
class StoreSource : public WorkSource {
public:
    // The source owns the store here and points store_ at its own member; the other constructor
    // only points at the caller's store.
    explicit StoreSource(RecordStore store) : owned_(std::move(store)), store_(&owned_) {}
    explicit StoreSource(RecordStore* kept) : store_(kept) {}

    bool read(std::int64_t offset, std::span<std::byte> out) override {
        // Records are numbered from 1, so byte offset 8 is record 3. An offset or length that is
        // not whole words, or a record number beyond int32, fails without touching the store.
        const std::int64_t record = offset / kWordBytes + 1;
        if (offset % kWordBytes != 0 || out.size() % kWordBytes != 0 || record > INT32_MAX) return false;
        const auto words = static_cast<std::int32_t>(out.size() / kWordBytes);
        // Only the store's kOk status counts as success; every other status is a failed read.
        return store_->read(static_cast<std::int32_t>(record), 1, words, kWordBytes, out) == RecordStore::kOk;
    }

private:
    RecordStore owned_;
    RecordStore* store_;
};

// Record 1 starts at byte 0, so the header (record 2) starts at kWorkRecordLength and the
// iteration state (record 4) at three record lengths.
std::int64_t record_offset(std::int32_t record) { return (static_cast<std::int64_t>(record) - 1) * kWorkRecordLength; }

// ---- header checks --------------------------------------------------------------------------

[[noreturn]] void fail_for(std::string_view name, WorkFault fault, std::string_view what) {
    throw WorkFileError(fault, std::string(name) + ": " + std::string(what));
}

[[noreturn]] void damaged_header(std::string_view name, std::string_view item) {
    fail_for(name, WorkFault::Damaged, "damaged header record (" + std::string(item) + ")");
}

// Rejects zero, negatives, NaN and infinity alike, for the period and the cell sizes.
bool positive(float v) { return std::isfinite(v) && v > 0.0f; }

template <class Values>
bool all_finite(const Values& values) {
    return std::all_of(std::begin(values), std::end(values), [](auto v) { return std::isfinite(v); });
}

bool finite(std::complex<float> z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }
bool finite(std::complex<double> z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

bool header_reals_finite(const WorkHeader& h) {
    return all_finite(h.DZ) && all_finite(h.SIGMA) && std::isfinite(h.ZRECV) && all_finite(h.ZS_DPL) &&
           all_finite(h.point_x) && all_finite(h.point_y) && finite(h.Z) && std::isfinite(h.Snorm) &&
           std::isfinite(h.S0) && std::isfinite(h.SMLT) && finite(h.Lambda0) && finite(h.Zd) &&
           finite(h.Lambda0Single) && all_finite(h.test_values) && std::isfinite(h.polarization_angle);
}

// Grid indices count from 1. The cells come from dipole_cells, which clamps NS_DPL, so only that
// many entries are checked.
bool dipoles_inside_grid(const WorkHeader& h) {
    for (const DipoleCell& d : dipole_cells(h)) {
        if (d.i < 1 || d.i > h.NX || d.j < 1 || d.j > h.NY) return false;
    }
    return true;
}

// ---- record plans ---------------------------------------------------------------------------

// The blocks of this suite's plan, in the shared record plan.
std::int32_t own_record(ComplexBlock block, const WorkFilePlan& p) {
    // Each block maps to its own field of this suite's plan; the return after the switch gives 0
    // for a value outside the enumeration.
    switch (block) {
        case ComplexBlock::NormalHx:
            return p.normal_hx;
        case ComplexBlock::NormalHy:
            return p.normal_hy;
        case ComplexBlock::NormalHz:
            return p.normal_hz;
        case ComplexBlock::TotalHx:
            return p.total_hx;
        case ComplexBlock::TotalHy:
            return p.total_hy;
        case ComplexBlock::TotalHz:
            return p.total_hz;
        case ComplexBlock::SourceX:
            return p.source_x;
        case ComplexBlock::SourceY:
            return p.source_y;
        case ComplexBlock::TotalEx:
            return p.total_ex;
        case ComplexBlock::TotalEy:
            return p.total_ey;
    }
    return 0;
}

// The sibling programs start their planes one record earlier; up to the normal conductance
// their blocks follow the order of ours. Offsets in records of one plane (NR).
std::int32_t sibling_record(Creator creator, ComplexBlock block, std::int32_t NR) {
    // Offsets count planes of NR records after record 5, and each complex block spans two planes
    // (real, then imaginary). With NR = 3, normal Hy starts at 5 + 2 * 3 = 11. QW-PROG files place
    // the source and total E blocks further on.
    const bool t_layer_plan = creator == Creator::QW;
    auto at = [NR](std::int32_t planes) { return 5 + planes * NR; };
    switch (block) {
        case ComplexBlock::NormalHx:
            return at(0);
        case ComplexBlock::NormalHy:
            return at(2);
        case ComplexBlock::NormalHz:
            return at(4);
        case ComplexBlock::TotalHx:
            return at(6);
        case ComplexBlock::TotalHy:
            return at(8);
        case ComplexBlock::TotalHz:
            return at(10);
        case ComplexBlock::SourceX:
            return at(t_layer_plan ? 14 : 13);
        case ComplexBlock::SourceY:
            return at(t_layer_plan ? 16 : 15);
        case ComplexBlock::TotalEx:
            return at(t_layer_plan ? 22 : 18);
        case ComplexBlock::TotalEy:
            return at(t_layer_plan ? 24 : 20);
    }
    return 0;
}

constexpr std::int32_t kSheetStridePlanes = 10;  // QY-PROG: planes from one sheet's S to the next

}  // namespace

// ---- names, plans and header items ----------------------------------------------------------

std::optional<Creator> creator_of(std::string_view creator_tag) {
    const std::string tag = trimmed_tag(creator_tag);
    if (tag == "QX-PROG") return Creator::QX;
    if (tag == "QY-PROG") return Creator::QY;
    if (tag == "QW-PROG") return Creator::QW;
    return std::nullopt;
}

std::string_view block_name(RealBlock block) {
    switch (block) {
        case RealBlock::NormalConductance:
            return "normal conductance";
        case RealBlock::Conductance:
            return "sheet conductance S(x,y)";
        case RealBlock::TLayer:
            return "T-layer map";
    }
    return "?";
}

std::string_view block_name(ComplexBlock block) {
    switch (block) {
        case ComplexBlock::NormalHx:
            return "normal Hx";
        case ComplexBlock::NormalHy:
            return "normal Hy";
        case ComplexBlock::NormalHz:
            return "normal Hz";
        case ComplexBlock::TotalHx:
            return "total Hx";
        case ComplexBlock::TotalHy:
            return "total Hy";
        case ComplexBlock::TotalHz:
            return "total Hz";
        case ComplexBlock::SourceX:
            return "x source";
        case ComplexBlock::SourceY:
            return "y source";
        case ComplexBlock::TotalEx:
            return "total Ex";
        case ComplexBlock::TotalEy:
            return "total Ey";
    }
    return "?";
}

std::optional<std::int32_t> block_record(Creator creator, RealBlock block, std::int32_t NXY, int sheet) {
    const std::int32_t NR = plane_records(NXY);
    if (creator == Creator::QX) {
        const WorkFilePlan p = record_plan(NXY).work;
        if (block == RealBlock::NormalConductance) return p.normal_conductance;
        if (block == RealBlock::Conductance) return p.conductance;
        return std::nullopt;
    }
    // For both sibling plans the normal conductance follows the six magnetic blocks (12 planes):
    // with NR = 2 it starts at record 29.
    if (block == RealBlock::NormalConductance) return 5 + 12 * NR;
    if (creator == Creator::QY) {
        // Each further sheet lies kSheetStridePlanes planes on: with NR = 2, sheet 1 starts at 5 +
        // 34 + 20 = 59. QY-PROG files hold no T-layer, hence empty.
        if (block == RealBlock::Conductance) return 5 + 17 * NR + sheet * kSheetStridePlanes * NR;
        return std::nullopt;
    }
    // Only QW-PROG files reach here, and the normal conductance has already been handled, so any
    // block other than the conductance is the T-layer.
    return block == RealBlock::Conductance ? 5 + 20 * NR : 5 + 21 * NR;
}

std::int32_t block_record(Creator creator, ComplexBlock block, std::int32_t NXY) {
    if (creator == Creator::QX) return own_record(block, record_plan(NXY).work);
    return sibling_record(creator, block, plane_records(NXY));
}

WorkHead parse_work_head(std::string_view header_text, std::string_view name) {
    // A grid too large for the limit may not fit its NXY field: NXY then reads as -1 and is
    // reported as a grid too large (check_work_head), not as a header that cannot be read.
    try {
        return parse_header_start(header_text);
    } catch (const fmt::FormatReadError&) {
        // damaged_header never returns, so the catch needs no return of its own.
        damaged_header(name, "grid or period");
    }
}

void check_work_head(const WorkHead& h, std::string_view name) {
    // I4 fields hold at most 9999 in magnitude, so the product cannot overflow.
    if (h.NX * h.NY > NXY_MAX) {
        fail_for(name, WorkFault::GridTooLarge,
                 "grid of " + std::to_string(h.NX) + " x " + std::to_string(h.NY) + " cells is too large");
    }
    if (h.NX < 1 || h.NY < 1 || h.NXY != h.NX * h.NY) damaged_header(name, "NX, NY, NXY");
    if (!positive(h.T)) damaged_header(name, "period");
    if (!positive(h.DX) || !positive(h.DY)) damaged_header(name, "DX, DY");
}

// Assumes check_work_head has passed, since the dipole check compares indices with NX and NY;
// header() keeps that order.
void check_work_header(const WorkHeader& h, std::string_view name) {
    if (!header_reals_finite(h)) damaged_header(name, "a real is NaN or infinite");
    if (h.NLAYER < 1 || h.NLAYER > kMaxLayers) damaged_header(name, "NLAYER");
    if (h.sheet_count < 1 || h.sheet_count > kLayerEntries) damaged_header(name, "number of sheets");
    if (h.NS_DPL < 0 || h.NS_DPL > kMaxDipoles || !dipoles_inside_grid(h)) damaged_header(name, "dipole cells");
    if (h.NPOINT < 0 || h.NPOINT > kMaxPoints) damaged_header(name, "NPOINT");
}

SourceMode source_mode(const WorkHeader& header) {
    return source_mode(trimmed_tag(header.SYB));
}

std::vector<DipoleCell> dipole_cells(const WorkHeader& h) {
    // Clamping keeps an out-of-range NS_DPL from indexing past the arrays; check_work_header
    // reports such a count itself.
    const auto count = static_cast<std::size_t>(std::clamp(h.NS_DPL, 0, kMaxDipoles));
    std::vector<DipoleCell> cells(count);
    for (std::size_t k = 0; k < count; ++k) cells[k] = {h.IS_DPL[k], h.JS_DPL[k], h.ZS_DPL[k]};
    return cells;
}

// ---- the reader -----------------------------------------------------------------------------

WorkFileReader WorkFileReader::open(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code ec;
    // A directory is refused with its own reason before any stream is opened.
    if (std::filesystem::is_directory(path, ec)) fail_for(name, WorkFault::CannotOpen, "cannot be opened: a directory");
    // errno is cleared so a stale value is not reported; when opening sets none, the reason is
    // "not readable".
    errno = 0;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "not readable";
        fail_for(name, WorkFault::CannotOpen, "cannot be opened: " + reason);
    }
    return WorkFileReader(std::make_unique<PathSource>(std::move(stream)), name);
}

WorkFileReader WorkFileReader::from_bytes(std::span<const std::byte> bytes, std::string name) {
    return WorkFileReader(std::make_unique<MemorySource>(bytes), std::move(name));
}

WorkFileReader WorkFileReader::from_store(RecordStore store, std::string name) {
    return WorkFileReader(std::make_unique<StoreSource>(std::move(store)), std::move(name));
}

WorkFileReader WorkFileReader::on_store(RecordStore& store, std::string name) {
    return WorkFileReader(std::make_unique<StoreSource>(&store), std::move(name));
}

WorkFileReader::WorkFileReader(std::unique_ptr<WorkSource> source, std::string name)
    : source_(std::move(source)), name_(std::move(name)) {}

void WorkFileReader::fail(WorkFault fault, std::string_view what) const { fail_for(name_, fault, what); }

std::optional<int> WorkFileReader::status_word() {
    std::string word(4, ' ');
    // The status word is the first four bytes of the file; a file shorter than that gives empty.
    if (!source_->read(0, std::as_writable_bytes(std::span(word)))) return std::nullopt;
    return parse_status_text(word);
}

namespace {

// The group a text deck begins with ("&OUTPUT_POINTS"), when the first bytes are one: printable
// text up to a '&' followed by a name.
std::optional<std::string> deck_group(WorkSource& source) {
    // A short file leaves '\0' in the unread part. That matters only before the first '&', where
    // every character must be printable.
    std::string head(512, '\0');
    source.read(0, std::as_writable_bytes(std::span(head)));
    const std::size_t amp = head.find('&');
    if (amp == std::string::npos) return std::nullopt;
    const auto printable = [](char c) { return c == '\n' || c == '\r' || c == '\t' || (c >= 0x20 && c < 0x7F); };
    if (!std::all_of(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(amp), printable)) return std::nullopt;
    std::size_t end = amp + 1;
    while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '_')) ++end;
    if (end == amp + 1) return std::nullopt;
    return head.substr(amp, end - amp);
}

}  // namespace

void WorkFileReader::require_complete() {
    // An empty status word compares unequal to 3, so a missing word falls through to the messages
    // below.
    if (status_word() == kCompleteStatus) return;
    // Both outcomes are NotComplete; the deck check only chooses the message.
    if (const std::optional<std::string> group = deck_group(*source_)) {
        fail(WorkFault::NotComplete, "is a text deck (" + *group + "), not a work file");
    }
    fail(WorkFault::NotComplete, "the run's output step has not finished");
}

const std::string& WorkFileReader::header_text() {
    if (!header_text_) {
        // The read is done once and both the text and whether it was whole are kept; where the
        // file ends, the blanks of the initial text remain.
        std::string text(kHeaderLength, ' ');
        header_whole_ = source_->read(record_offset(2), std::as_writable_bytes(std::span(text)));
        header_text_ = std::move(text);
    }
    return *header_text_;
}

bool WorkFileReader::header_whole() {
    header_text();
    return header_whole_;
}

const WorkHead& WorkFileReader::head() {
    if (!head_) {
        // Truncation is reported before parsing, so the blanks left by a short file are not
        // reported as a damaged header.
        if (!header_whole()) fail(WorkFault::Truncated, "the file ends inside the header record");
        WorkHead head = parse_work_head(header_text(), name_);
        check_work_head(head, name_);
        head_ = std::move(head);
    }
    return *head_;
}

const WorkHeader& WorkFileReader::header() {
    if (!header_) {
        // Items 1-7 are checked first, so Truncated, GridTooLarge and those Damaged cases come
        // before any fault of the later items.
        head();
        WorkHeader header;
        try {
            header = parse_header(header_text());
        } catch (const fmt::FormatReadError&) {
            fail(WorkFault::Damaged, "damaged header record (an item holds no number)");
        }
        check_work_header(header, name_);
        header_ = std::move(header);
    }
    return *header_;
}

Creator WorkFileReader::creator() {
    // Takes the raw first 16 columns (item 1) without parsing or checking, so it also works before
    // head().
    const std::optional<Creator> c = creator_of(std::string_view(header_text()).substr(0, 16));
    if (!c) fail(WorkFault::UnknownCreator, "written by an unknown program");
    return *c;
}

IterateSlot WorkFileReader::newest_slot() {
    // Only the short form's length is read, so a record written in either form (4096 or 8192
    // characters) holds it whole.
    std::string text(kIterationStateShort, ' ');
    if (!source_->read(record_offset(4), std::as_writable_bytes(std::span(text)))) {
        fail(WorkFault::Truncated, "the file ends inside the iteration state record");
    }
    try {
        return parse_newest_slot(text);
    } catch (const fmt::FormatReadError&) {
        fail(WorkFault::Damaged, "damaged iteration state record");
    }
}

void WorkFileReader::read_planes(std::int32_t record, std::string_view block, std::span<float> values) {
    if (!source_->read(record_offset(record), std::as_writable_bytes(values))) {
        fail(WorkFault::Truncated, "the file ends before the end of the " + std::string(block) + " block");
    }
    const auto bad = std::find_if(values.begin(), values.end(), [](float v) { return !std::isfinite(v); });
    if (bad == values.end()) return;
    // The position within the block's real plane, or its imaginary plane after it.
    const auto NXY = static_cast<std::size_t>(head().NXY);
    const auto k = static_cast<std::size_t>(bad - values.begin());
    // The index is taken modulo NXY to cover the imaginary plane too. Planes run column by column:
    // with NY = 4, NXY = 12 and k = 17, cell 5 gives (2, 2).
    const auto cell = k % NXY;
    const auto NY = static_cast<std::size_t>(head().NY);
    fail(WorkFault::NotFinite, "the " + std::string(block) + " block holds NaN or infinity in cell (" +
                                   std::to_string(cell / NY + 1) + ", " + std::to_string(cell % NY + 1) + ")");
}

std::vector<float> WorkFileReader::read(RealBlock block, int sheet) {
    const std::int32_t NXY = head().NXY;
    // head() runs before creator(), so header faults are reported before an unknown creator.
    const std::optional<std::int32_t> record = block_record(creator(), block, NXY, sheet);
    // Only a T-layer requested from a file other than QW-PROG gives no record.
    if (!record) fail(WorkFault::Damaged, "holds no " + std::string(block_name(block)) + " block");
    std::vector<float> plane(static_cast<std::size_t>(NXY));
    read_planes(*record, block_name(block), plane);
    return plane;
}

ComplexPlane WorkFileReader::read(ComplexBlock block) {
    const auto NXY = static_cast<std::size_t>(head().NXY);
    // One transfer: the imaginary plane follows the real plane directly.
    std::vector<float> both(2 * NXY);
    // head() is already kept here. The complex form of block_record always gives a record, even
    // for an unknown creator, which creator() has already refused.
    read_planes(block_record(creator(), block, head().NXY), block_name(block), both);
    const auto middle = both.begin() + static_cast<std::ptrdiff_t>(NXY);
    return {std::vector<float>(both.begin(), middle), std::vector<float>(middle, both.end())};
}

// ---- whole files ----------------------------------------------------------------------------

WorkResults read_work_results(WorkFileReader& reader) {
    // Checks come in a fixed order: completeness, the header, then the conductance of sheet 0 and
    // the five total fields.
    reader.require_complete();
    WorkResults r;
    r.header = reader.header();
    r.S = reader.read(RealBlock::Conductance);
    r.Ex = reader.read(ComplexBlock::TotalEx);
    r.Ey = reader.read(ComplexBlock::TotalEy);
    r.Hx = reader.read(ComplexBlock::TotalHx);
    r.Hy = reader.read(ComplexBlock::TotalHy);
    r.Hz = reader.read(ComplexBlock::TotalHz);
    return r;
}

std::optional<WorkFault> check_work_bytes(std::span<const std::byte> bytes, std::string* message) {
    WorkFileReader reader = WorkFileReader::from_bytes(bytes);
    try {
        reader.require_complete();
        const WorkHeader& h = reader.header();
        const Creator creator = reader.creator();
        reader.newest_slot();
        // Only QY-PROG files have several conductance sheets; the header's sheet count has been
        // checked to lie within 1..kLayerEntries.
        const int sheets = creator == Creator::QY ? h.sheet_count : 1;
        for (int sheet = 0; sheet < sheets; ++sheet) reader.read(RealBlock::Conductance, sheet);
        reader.read(RealBlock::NormalConductance);
        if (creator == Creator::QW) reader.read(RealBlock::TLayer);
        for (ComplexBlock block : kComplexBlocks) reader.read(block);
    } catch (const WorkFileError& e) {
        // Only WorkFileError is turned into a fault; any other exception passes to the caller.
        if (message) *message = e.what();
        return e.fault();
    }
    return std::nullopt;
}

}  // namespace sheet
