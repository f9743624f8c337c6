// The one line a long run shows on a terminal while it works: what it is doing, how far it has
// come and, where the count of its steps is known, the time left. The line is rewritten in place
// (a carriage return, the text, blanks over the rest of the line before) and erased at the end,
// so that nothing of it stays among the lines the program prints.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace sheet {

// How far a run has come.
struct ProgressState {
    std::string stage;  // what runs: "kernel step", "periods"
    int done = 0;       // steps of the stage done
    int total = 0;      // its steps; 0 when they are not counted
    // The pass of an iteration, with its error estimate EPS and the bound EPS0 it must meet.
    std::optional<int> pass;
    float error = 0.0f;
    float target = 0.0f;
    // The time left, where it can be known.
    std::optional<double> seconds_left;

    // `done` of the `total` steps of `stage`.
    static ProgressState counted(std::string stage, int done, int total);
    // Pass `pass` of the iteration, with its EPS and EPS0.
    static ProgressState iteration_pass(int pass, float error, float target);
};

// The line's text, for example "kernel step 3/9, about 12 s left" or "iteration, pass 7: EPS
// 3.21E-03 against EPS0 1.00E-04". At most kProgressWidth characters.
inline constexpr std::size_t kProgressWidth = 79;
std::string progress_text(const ProgressState& state);

// A duration for people: "8 s", "2 min 05 s", "1 h 02 min".
std::string duration_text(double seconds);

// The time left of `total` steps when `done` of them took `elapsed` seconds, by their mean;
// empty before the first step.
std::optional<double> time_left(double elapsed, int done, int total);

// The line on a stream. It shows a stage once the stage has run for `delay` (a short run never
// shows it), then at most ten times a second within the stage (its last step always), and
// nothing at all without a stream. It erases itself when destroyed.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    explicit ProgressLine(std::ostream* out = nullptr, std::chrono::milliseconds delay = std::chrono::seconds(2),
                          Now now = Clock::now);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows `state`; a state whose stage differs from the one before begins a stage. For a counted
    // stage the time left comes from the time since the stage began.
    void show(ProgressState state);
    // Erases the line, if it shows; the next text the terminal gets starts a clean line.
    void clear();

private:
    std::ostream* out_;
    std::chrono::milliseconds delay_;
    Now now_;
    Clock::time_point stage_began_;
    Clock::time_point last_drawn_;
    std::string stage_;
    std::size_t width_ = 0;  // characters of the line on the terminal
};

// A stream buffer in front of a screen that erases the progress line before it passes any text
// on, so that a terminal showing both keeps the screen's lines whole.
class ProgressClearingBuffer : public std::streambuf {
public:
    ProgressClearingBuffer(std::streambuf* screen, ProgressLine& line) : screen_(screen), line_(line) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override { return screen_->pubsync(); }

private:
    std::streambuf* screen_;
    ProgressLine& line_;
};

}  // namespace sheet
