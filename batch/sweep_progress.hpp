// How far a sweep has got, for a user watching a terminal: "periods done/total" on one line that
// is rewritten in place as each period ends. Shown only where a terminal shows it, so that piped
// runs and the sweep's screen and reports stay exactly as they are without it.
#pragma once
#include <ostream>
#include <string>

namespace sheet::batch {

// The line's text after `done` of `total` periods: "periods 3/10".
std::string periods_done_text(int done, int total);

class SweepProgress {
public:
    // Shows the progress on `terminal` when `shown` (the caller knows whether it is a terminal).
    SweepProgress(std::ostream& terminal, bool shown, int total);
    // Ends the line, so that what follows on the terminal starts on a line of its own.
    ~SweepProgress();
    SweepProgress(const SweepProgress&) = delete;
    SweepProgress& operator=(const SweepProgress&) = delete;

    // One more period has ended: the line is rewritten.
    void period_done();

private:
    std::ostream& terminal_;
    bool shown_;
    int total_;
    int done_ = 0;
};

// True when standard error is a terminal: where a sweep shows its progress.
bool standard_error_is_terminal();

}  // namespace sheet::batch
