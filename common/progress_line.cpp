/*
 * A one-line status is drawn with progress_text and throttled by a clock given at construction.
 * show() tracks the stage by name, with the times it began and was last drawn. width_ holds the
 * drawn length for the next redraw and for clear(). ProgressClearingBuffer erases the line before
 * it passes screen text on.
 */
#include "common/progress_line.hpp"

#include <cmath>
#include <cstdio>

namespace sheet {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string scientific(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2E", static_cast<double>(value));
    return text;
}

}  // namespace

ProgressState ProgressState::counted(std::string stage, int done, int total) {
    ProgressState s;
    s.stage = std::move(stage);
    s.done = done;
    s.total = total;
    return s;
}

ProgressState ProgressState::iteration_pass(int pass, float error, float target) {
    ProgressState s;
    s.stage = "iteration";
    s.pass = pass;
    s.error = error;
    s.target = target;
    return s;
}

std::string duration_text(double seconds) {
    // Negative seconds become 0. For example, 3725 s gives 3725/3600 = 1 h and 3725/60 % 60 = 2
    // min, which is "1 h 02 min" with the seconds dropped.
    const long whole = std::lround(std::max(seconds, 0.0));
    char text[48];
    if (whole < 60)
        std::snprintf(text, sizeof text, "%ld s", whole);
    else if (whole < 3600)
        std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld h %02ld min", whole / 3600, whole / 60 % 60);
    return text;
}

std::optional<double> time_left(double elapsed, int done, int total) {
    if (done <= 0 || total <= 0) return std::nullopt;
    // The mean time per finished step times the steps left. For example, 3 of 9 done in 6 s gives
    // 6/3*6 = 12 s; done above total leaves 0.
    return elapsed / done * std::max(total - done, 0);
}

std::string progress_text(const ProgressState& state) {
    std::string text = state.stage;
    if (state.total > 0)
        text.append(" ").append(std::to_string(state.done)).append("/").append(std::to_string(state.total));
    if (state.pass)
        text.append(", pass ")
            .append(std::to_string(*state.pass))
            .append(": EPS ")
            .append(scientific(state.error))
            .append(" against EPS0 ")
            .append(scientific(state.target));
    if (state.seconds_left) text.append(", about ").append(duration_text(*state.seconds_left)).append(" left");
    // Cuts the end off a longer text.
    if (text.size() > kProgressWidth) text.resize(kProgressWidth);
    return text;
}

ProgressLine::ProgressLine(std::ostream* out, std::chrono::milliseconds delay, Now now)
    : out_(out), delay_(delay), now_(std::move(now)) {
    stage_began_ = now_();
    // Setting this one interval back lets the first eligible show() draw at once.
    last_drawn_ = stage_began_ - kRedrawInterval;
}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::show(ProgressState state) {
    if (out_ == nullptr) return;
    const Clock::time_point t = now_();
    if (state.stage != stage_) {
        stage_ = state.stage;
        stage_began_ = t;
        last_drawn_ = t - kRedrawInterval;
    }
    // The last step skips only the 100 ms throttle, not the delay, so a short stage stays hidden.
    const bool last_step = state.total > 0 && state.done == state.total;
    if (t - stage_began_ < delay_ || (t - last_drawn_ < kRedrawInterval && !last_step)) return;
    // A time left given by the caller is kept.
    if (!state.seconds_left)
        state.seconds_left =
            time_left(std::chrono::duration<double>(t - stage_began_).count(), state.done, state.total);
    const std::string text = progress_text(state);
    *out_ << '\r' << text;
    // When the text is shorter than the last one drawn, blanks cover the leftover characters, and
    // a second carriage return and the text put the cursor back after the text.
    if (text.size() < width_) *out_ << std::string(width_ - text.size(), ' ') << '\r' << text;
    out_->flush();
    width_ = text.size();
    last_drawn_ = t;
}

ProgressClearingBuffer::int_type ProgressClearingBuffer::overflow(int_type c) {
    // An eof call is a flush request; it succeeds without erasing the line.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    line_.clear();
    return screen_->sputc(traits_type::to_char_type(c));
}

std::streamsize ProgressClearingBuffer::xsputn(const char* s, std::streamsize n) {
    line_.clear();
    return screen_->sputn(s, n);
}

void ProgressLine::clear() {
    if (out_ == nullptr || width_ == 0) return;
    *out_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
}

}  // namespace sheet
