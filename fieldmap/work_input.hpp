// Reading the work file of a modeling run: opening it on store channel 1, the status word, the
// header record and the grid blocks. Every read is checked: a work file that ends early or holds
// a damaged header ends the run with a message (see messages.hpp), never with garbage.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_field.hpp"
#include "common/record_store.hpp"
#include "common/work_file.hpp"
#include "common/work_header.hpp"

namespace sheet::fieldmap {

// The largest grid a work file may hold (NX * NY).
inline constexpr int kMaxGridCells = 65536;

// A complex grid field: real and imaginary plane, A(j, i) at (i - 1) * NY + (j - 1).
struct ComplexPlane {
    std::vector<float> re;
    std::vector<float> im;
};

// The first items of the header record, read with (A16,A80,E12.5,A1,2I4,I5).
struct HeaderHead {
    std::string creatorTag;
    std::string title;
    float T = 0.0f;
    char polarization = ' ';
    int NX = 0, NY = 0, NXY = 0;
};

// Parses the first items of a header text; throws fmt::FormatReadError when one is no number.
// An NXY field that holds no number gives NXY = -1.
HeaderHead parseHeaderHead(std::string_view headerText);

// Checks of the header values the run depends on. The dialogue checks the grid (too large:
// kGridTooLarge; NX or NY below 1, or NXY not NX * NY: kDamagedHeader); the routine checks the
// rest of the full header (period, cell sizes, layer count, dipoles inside the grid, point
// count). Both end the run on failure.
void checkGrid(const HeaderHead& head);
void checkFullHeader(const WorkHeader& header);

class WorkFileInput {
public:
    // Opens the work file named by the field with letter o (read and update) on channel 1. A
    // file that cannot be opened ends the run with the file's name and the system's error number.
    explicit WorkFileInput(const NameField& name);
    ~WorkFileInput();
    WorkFileInput(const WorkFileInput&) = delete;
    WorkFileInput& operator=(const WorkFileInput&) = delete;

    // The 8192 characters of the header record, blanks where the file holds nothing; false when
    // the file ends before the record's end.
    bool readHeader(std::string& text);
    // The status word read as (I4); empty when it is missing or no such text.
    std::optional<int> statusWord();

    // The grid size of the file's blocks; set before the blocks are read.
    void setGridSize(std::int32_t NXY);
    const WorkFilePlan& plan() const { return plan_; }

    // A real or complex block starting at `record`; a block the file does not hold whole ends
    // the run (kTruncated).
    std::vector<float> readReal(std::int32_t record);
    ComplexPlane readComplex(std::int32_t record);

private:
    StoreChannels channels_;
    WorkFilePlan plan_;
};

}  // namespace sheet::fieldmap
