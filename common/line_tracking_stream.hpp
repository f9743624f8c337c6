// A screen that remembers whether its cursor stands at the start of a line. A prompt leaves the
// cursor on its line; a message that ends the program must still stand on a line of its own,
// also when the answers come from a file and no typed line end follows the prompt.
#pragma once
#include <ostream>
#include <streambuf>

namespace sheet {

class LineTrackingBuffer : public std::streambuf {
public:
    explicit LineTrackingBuffer(std::streambuf* target) : target_(target) {}

    bool at_line_start() const { return at_line_start_; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        at_line_start_ = traits_type::to_char_type(c) == '\n';
        return target_->sputc(traits_type::to_char_type(c));
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n > 0) {
            at_line_start_ = s[n - 1] == '\n';
        }
        return target_->sputn(s, n);
    }

    int sync() override { return target_->pubsync(); }

private:
    std::streambuf* target_;
    bool at_line_start_ = true;
};

// An output stream over another stream's buffer that tracks the line start.
class LineTrackingStream : public std::ostream {
public:
    explicit LineTrackingStream(std::ostream& target) : std::ostream(nullptr), buffer_(target.rdbuf()) {
        rdbuf(&buffer_);
    }

    bool at_line_start() const { return buffer_.at_line_start(); }

private:
    LineTrackingBuffer buffer_;
};

}  // namespace sheet
