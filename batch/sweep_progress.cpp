#include "batch/sweep_progress.hpp"

#include <unistd.h>

namespace sheet::batch {

namespace {

// Back to the start of the line; the text never gets shorter, so it covers the one before.
constexpr char kRewrite = '\r';

}  // namespace

std::string periods_done_text(int done, int total) {
    return "periods " + std::to_string(done) + "/" + std::to_string(total);
}

SweepProgress::SweepProgress(std::ostream& terminal, bool shown, int total)
    : terminal_(terminal), shown_(shown), total_(total) {
    if (!shown_) return;
    terminal_ << kRewrite << periods_done_text(0, total_) << std::flush;
}

SweepProgress::~SweepProgress() {
    if (shown_) terminal_ << '\n' << std::flush;
}

void SweepProgress::period_done() {
    ++done_;
    if (shown_) terminal_ << kRewrite << periods_done_text(done_, total_) << std::flush;
}

bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace sheet::batch
