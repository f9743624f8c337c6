// The print stream of a program: where its report goes. It is the screen, a print file, or a
// discarding sink (the reserved print-file name "DUMMY": the report is written and thrown away).
#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "common/edit_list.hpp"

namespace sheet {

class PrintStream {
public:
    enum class Target { Screen, File, Discard };

    // Starts on the screen.
    explicit PrintStream(std::ostream& screen);
    ~PrintStream();
    PrintStream(PrintStream&&) noexcept;
    PrintStream& operator=(PrintStream&&) noexcept;
    PrintStream(const PrintStream&) = delete;
    PrintStream& operator=(const PrintStream&) = delete;

    std::ostream& out() { return *current_; }
    Target target() const { return target_; }
    bool is_screen() const { return target_ == Target::Screen; }
    // The file the report goes to (empty for the screen and the discarding sink).
    const std::string& file_name() const { return file_name_; }

    // Writes one edit-list record group.
    void write(const fmt::EditList& list, const fmt::Items& items = {});
    void write(std::string_view list, const fmt::Items& items = {});

    // Switch the target; a file in use is closed first.
    void select_screen();
    void select_discard();
    // Opens `path` for writing (an existing file is truncated). Returns false when the file
    // cannot be opened; the stream is then on the screen.
    bool select_file(const std::string& path);

    // Closes a print file (or the discarding sink) and returns to the screen.
    void close();
    // Closes the report of a run that ended on an error: a print file that is still empty is
    // removed (the run created it and wrote nothing; left behind, it would block the rerun of a
    // program whose print files must be new). A file with a report in it stays.
    void abandon();

private:
    std::ostream* screen_;
    std::ostream* current_;
    std::unique_ptr<std::ostream> owned_;
    std::unique_ptr<std::streambuf> discard_buffer_;
    Target target_ = Target::Screen;
    std::string file_name_;
};

}  // namespace sheet
