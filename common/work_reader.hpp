// The one reader of finished work files: every program that takes the results of a modelling run
// (maps, diagrams, exports) reads the status word, the header record, the iteration state record
// and the grid planes through it. A file that cannot be opened, is not complete, ends early,
// holds a damaged or implausible header, or holds NaN or infinity in a plane is reported by a
// WorkFileError of one kind (`WorkFault`) with a one-line message naming the file; the programs
// with fixed messages of their own map the kind onto them.
//
// The reader reads a record only when asked, so each program keeps the order of its own checks.
// A typical use:
//
//     WorkFileReader work = WorkFileReader::open("block.wkf");
//     work.require_complete();
//     const WorkHeader& h = work.header();
//     const ComplexPlane Ex = work.read(ComplexBlock::TotalEx);
//
// Planes hold the grid column by column, as the file does: element (i, j) (i = 1..NX along x,
// j = 1..NY along y) is value (i - 1) * NY + (j - 1).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_store.hpp"
#include "common/source_mode.hpp"
#include "common/work_header.hpp"

namespace sheet {

// The status word of a work file whose output step has run.
inline constexpr int kCompleteStatus = 3;

// What makes a work file unusable.
enum class WorkFault {
    CannotOpen,      // the file cannot be opened for reading
    NotComplete,     // the status word is not "   3": the output step has not run
    Truncated,       // the file ends before a record that is read
    Damaged,         // a header or iteration-state item holds no number, or a value no run writes
    GridTooLarge,    // NX * NY beyond NXY_MAX
    UnknownCreator,  // the creator tag names no modelling program whose record plan is known
    NotFinite,       // a plane holds NaN or infinity
};

class WorkFileError : public std::runtime_error {
public:
    // `message` is one line, beginning with the file's name.
    WorkFileError(WorkFault fault, const std::string& message) : std::runtime_error(message), fault_(fault) {}
    WorkFault fault() const noexcept { return fault_; }

private:
    WorkFault fault_;
};

// The modelling programs whose work files can be read: this suite's own ("QX-PROG") and the two
// siblings with plans of their own ("QY-PROG": several sheets; "QW-PROG": one sheet and a
// T-layer).
enum class Creator { QX, QY, QW };

// The creator of a header's tag, compared without leading and trailing blanks; empty for any
// other tag.
std::optional<Creator> creator_of(std::string_view creator_tag);

// The real blocks of a work file.
enum class RealBlock {
    NormalConductance,  // the normal conductance plane
    Conductance,        // the sheet conductance S(x,y) (of sheet 0 in QY-PROG files)
    TLayer,             // the T-layer map, QW-PROG files only
};

// The complex blocks (real plane, then imaginary plane), in the order of the file.
enum class ComplexBlock {
    NormalHx,
    NormalHy,
    NormalHz,  // normal magnetic field
    TotalHx,
    TotalHy,
    TotalHz,  // total magnetic field at the receiver level
    SourceX,
    SourceY,  // normal Ex, Ey at the sheet, or the electric dipole moments
    TotalEx,
    TotalEy,  // total electric field at the sheet level
};

inline constexpr std::array<ComplexBlock, 10> kComplexBlocks{
    ComplexBlock::NormalHx, ComplexBlock::NormalHy, ComplexBlock::NormalHz, ComplexBlock::TotalHx,
    ComplexBlock::TotalHy,  ComplexBlock::TotalHz,  ComplexBlock::SourceX,  ComplexBlock::SourceY,
    ComplexBlock::TotalEx,  ComplexBlock::TotalEy};
inline constexpr std::array<RealBlock, 3> kRealBlocks{RealBlock::NormalConductance, RealBlock::Conductance,
                                                      RealBlock::TLayer};

// Names of the blocks for messages: "total Ex", "sheet conductance S(x,y)".
std::string_view block_name(RealBlock block);
std::string_view block_name(ComplexBlock block);

// First record of a block in a file of `creator` with NXY cells; empty when such files hold no
// such block (the T-layer outside QW-PROG files). `sheet` (0, 1, ...) selects the conductance
// plane of a sheet of a QY-PROG file.
std::optional<std::int32_t> block_record(Creator creator, RealBlock block, std::int32_t NXY, int sheet = 0);
std::int32_t block_record(Creator creator, ComplexBlock block, std::int32_t NXY);

// A complex grid field as its real and imaginary planes.
struct ComplexPlane {
    std::vector<float> re;
    std::vector<float> im;
};

// Parses items 1-7 of a header text (parse_header_start). Throws WorkFileError (Damaged) when an
// item other than NXY holds no number; `name` is the file's name for the message.
WorkHead parse_work_head(std::string_view header_text, std::string_view name);
// Checks items 1-7: GridTooLarge when NX * NY > NXY_MAX; Damaged when NX or NY is below 1,
// NXY is not NX * NY, or T, DX or DY is not a finite positive number.
void check_work_head(const WorkHead& head, std::string_view name);
// Checks the whole header beyond items 1-7: Damaged when a real is NaN or infinite, NLAYER is
// outside 1..22, the sheet count outside 1..23, NS_DPL or NPOINT outside 0..64, or a dipole
// cell outside the grid.
void check_work_header(const WorkHeader& header, std::string_view name);

// How a run was excited (the header's SYB).
SourceMode source_mode(const WorkHeader& header);

// One dipole cell of the header (grid indices from 1) and its level.
struct DipoleCell {
    std::int32_t i = 0, j = 0;
    float z = 0.0f;
};
std::vector<DipoleCell> dipole_cells(const WorkHeader& header);

// Where the reader takes its bytes from: a file, or bytes in memory.
class WorkSource {
public:
    virtual ~WorkSource() = default;
    // Fills `out` with the bytes from `offset` on, as far as the source holds them (the rest is
    // left as it was); true when every byte was there.
    virtual bool read(std::int64_t offset, std::span<std::byte> out) = 0;
};

class WorkFileReader {
public:
    // The named file, opened read-only. Throws WorkFileError (CannotOpen) with the system's
    // reason.
    static WorkFileReader open(const std::filesystem::path& path);
    // A work file held in memory (copied); nothing touches the disk. `name` names it in messages.
    static WorkFileReader from_bytes(std::span<const std::byte> bytes, std::string name = "work file");
    // A file the caller has opened on a record-store channel (the caller keeps its own name
    // rules and open-failure report).
    static WorkFileReader from_store(RecordStore store, std::string name);
    // Reads through a store the caller keeps open and goes on using (a program that also writes
    // the file); the store must outlive the reader.
    static WorkFileReader on_store(RecordStore& store, std::string name);
    WorkFileReader(std::unique_ptr<WorkSource> source, std::string name);

    const std::string& name() const { return name_; }

    // The status word read as (I4) text; empty when it is missing or holds no such text.
    std::optional<int> status_word();
    // Throws NotComplete unless the status word reads "   3".
    void require_complete();

    // The 8192 characters of the header record, blanks where the file holds nothing.
    const std::string& header_text();
    // False when the file ends before the header record's end.
    bool header_whole();
    // Items 1-7, parsed and checked (Truncated, Damaged, GridTooLarge).
    const WorkHead& head();
    // The whole header, parsed and checked (Truncated, Damaged, GridTooLarge).
    const WorkHeader& header();
    // The creator of the header's tag (UnknownCreator for any other tag).
    Creator creator();

    // The newest slot of the iteration state record (Truncated, Damaged).
    IterateSlot newest_slot();

    // A block of the grid of head(): Truncated when the file does not hold it whole, NotFinite
    // when a value is NaN or infinite, UnknownCreator when the creator's plan is not known,
    // Damaged for a T-layer outside QW-PROG files. `sheet` as for block_record.
    std::vector<float> read(RealBlock block, int sheet = 0);
    ComplexPlane read(ComplexBlock block);

private:
    [[noreturn]] void fail(WorkFault fault, std::string_view what) const;
    void read_planes(std::int32_t record, std::string_view block, std::span<float> values);

    std::unique_ptr<WorkSource> source_;
    std::string name_;
    std::optional<std::string> header_text_;
    bool header_whole_ = false;
    std::optional<WorkHead> head_;
    std::optional<WorkHeader> header_;
};

// Everything the export and plotting programs take from one complete work file: the header,
// the sheet conductance and the total fields.
struct WorkResults {
    WorkHeader header;
    std::vector<float> S;
    ComplexPlane Ex, Ey;      // at the sheet level
    ComplexPlane Hx, Hy, Hz;  // at the receiver level
};

// Checks the file whole (complete, header, the six planes) and returns its results; throws
// WorkFileError.
WorkResults read_work_results(WorkFileReader& reader);

// Checks a work file held in memory as a program reading it would: the status word, the header,
// the iteration state record and every block of its creator's plan. Returns the fault found
// (its message in `message` when given), or nothing for a sound file. Never touches the disk.
std::optional<WorkFault> check_work_bytes(std::span<const std::byte> bytes, std::string* message = nullptr);

}  // namespace sheet
