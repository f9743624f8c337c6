/*
 * PrintStream keeps a pointer to the screen it does not own and a current pointer to either the
 * screen or a stream it owns: a truncated file stream, or an ostream over DiscardBuffer. Every
 * selection calls close() first. close() flushes and frees the owned stream and points back at the
 * screen, so at most one owned stream exists and a failed select_file leaves the screen selected.
 */
#include "common/print_stream.hpp"

#include <filesystem>
#include <fstream>
#include <streambuf>

namespace sheet {

namespace {

// A stream buffer that accepts every character and keeps none.
class DiscardBuffer : public std::streambuf {
protected:
    // not_eof turns an eof argument into a success value, so a flush through this buffer never
    // fails.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

PrintStream::PrintStream(std::ostream& screen) : screen_(&screen), current_(&screen) {}

PrintStream::~PrintStream() { close(); }

PrintStream::PrintStream(PrintStream&&) noexcept = default;
PrintStream& PrintStream::operator=(PrintStream&&) noexcept = default;

void PrintStream::write(const fmt::EditList& list, const fmt::Items& items) { out() << list.write(items); }

void PrintStream::write(std::string_view list, const fmt::Items& items) { out() << fmt::write(list, items); }

void PrintStream::select_screen() { close(); }

void PrintStream::select_discard() {
    close();
    discard_buffer_ = std::make_unique<DiscardBuffer>();
    owned_ = std::make_unique<std::ostream>(discard_buffer_.get());
    current_ = owned_.get();
    target_ = Target::Discard;
}

bool PrintStream::select_file(const std::string& path) {
    close();
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!file->is_open()) return false;
    owned_ = std::move(file);
    current_ = owned_.get();
    target_ = Target::File;
    file_name_ = path;
    return true;
}

void PrintStream::abandon() {
    // The name is saved before close() clears it; the file is removed only when its size reads as
    // zero with no error.
    const std::string file = target_ == Target::File ? file_name_ : std::string();
    close();
    if (file.empty()) return;
    std::error_code error;
    if (std::filesystem::file_size(file, error) == 0 && !error) std::filesystem::remove(file, error);
}

void PrintStream::close() {
    if (owned_) owned_->flush();
    current_ = screen_;
    // owned_ is freed before discard_buffer_, the buffer its discarding ostream points at.
    owned_.reset();
    discard_buffer_.reset();
    target_ = Target::Screen;
    file_name_.clear();
}

}  // namespace sheet
