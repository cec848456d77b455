// The progress indicator of the long stages, drawn on standard error when it is a terminal.
//
// Contents: the line's text; Progress; standard_error_progress.
#include "state/progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <utility>

#include "state/string_format.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// The line's text
// ---------------------------------------------------------------------------------------------

std::string format_progress_time(long seconds) {
    if (seconds < 0) seconds = 0;
    // Integer division splits the count, and the minutes are reduced modulo 60 so that full hours
    // are not counted twice: 3725 gives 1, 62 % 60 = 2 and 5, shown as "1:02:05", while 125 gives
    // "2:05".
    const long hours = seconds / 3600;
    const long minutes = seconds / 60 % 60;
    const long secs = seconds % 60;
    if (hours > 0) return strprintf("%ld:%02ld:%02ld", hours, minutes, secs);
    return strprintf("%ld:%02ld", minutes, secs);
}

std::string format_progress_line(const std::string& label, long done, long total, double elapsed) {
    std::string left = "-:--";
    if (done > 0) {
        // Time per finished item times the items left: 4 of 20 done in 10 seconds gives 10 * 16 /
        // 4 = 40, shown as "0:40". The guard on done keeps the division away from zero. If done
        // passes total, the result is negative and is shown as "0:00".
        const double rest = elapsed * static_cast<double>(total - done) / static_cast<double>(done);
        left = format_progress_time(static_cast<long>(rest + 0.5));
    }
    return strprintf("%s: %ld/%ld, %s elapsed, %s left", label.c_str(), done, total,
                     format_progress_time(static_cast<long>(elapsed)).c_str(), left.c_str());
}

// ---------------------------------------------------------------------------------------------
// Progress
// ---------------------------------------------------------------------------------------------

Progress::Progress(std::ostream& out, bool terminal, Clock clock)
    : out_(terminal ? &out : nullptr), clock_(std::move(clock)) {}

Progress& Progress::disabled() {
    // Never enabled, so never written: its calls return before touching any member.
    static Progress none;
    return none;
}

std::chrono::steady_clock::time_point Progress::now() const {
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void Progress::begin(const std::string& label, long total) {
    if (!enabled()) return;
    // Comes before the check of total, so that even a stage that is not shown first clears the
    // line of the one before it.
    end();
    if (total <= 0) return;
    active_ = true;
    label_ = label;
    total_ = total;
    done_ = 0;
    start_ = now();
    // Also sets last_draw_, from which advance measures its first interval.
    draw(start_);
}

void Progress::advance(long n) {
    if (!enabled() || !active_) return;
    // Counted even when nothing is redrawn, so the next line drawn includes the items skipped in
    // between.
    done_ += n;
    const auto at = now();
    if (at - last_draw_ >= redraw_interval) draw(at);
}

void Progress::end() {
    if (!enabled() || !active_) return;
    active_ = false;
    *out_ << '\r' << std::string(drawn_width_, ' ') << '\r' << std::flush;
    // The erased line no longer needs covering; keeping the old width would make the next stage
    // pad its line with needless spaces.
    drawn_width_ = 0;
}

void Progress::draw(std::chrono::steady_clock::time_point at) {
    const double elapsed = std::chrono::duration<double>(at - start_).count();
    std::string line = format_progress_line(label_, done_, total_, elapsed);
    // Taken before the padding, so that it measures the text alone.
    const std::size_t width = line.size();
    // Spaces over what is left of a longer line drawn before.
    if (width < drawn_width_) line.append(drawn_width_ - width, ' ');
    *out_ << '\r' << line << std::flush;
    // Padding leaves the cursor at the widest extent reached so far. After a line of 40
    // characters, one of 37 gets 3 spaces and the width stays 40, which is what end must blank
    // out.
    drawn_width_ = std::max(width, drawn_width_);
    last_draw_ = at;
}

// ---------------------------------------------------------------------------------------------
// The process's indicator
// ---------------------------------------------------------------------------------------------

namespace {

// Whether file descriptors a and b are the same terminal device.
bool same_terminal(int a, int b) {
    if (!isatty(a) || !isatty(b)) return false;
    struct stat sa {};
    struct stat sb {};
    if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
    // st_rdev identifies the device itself, so two descriptors opened separately on one terminal
    // still compare equal.
    return sa.st_rdev == sb.st_rdev;
}

} // namespace

Progress standard_error_progress() {
    // With standard output redirected to a file, same_terminal is false and the line is still
    // drawn.
    const bool shown = isatty(STDERR_FILENO) != 0 && !same_terminal(STDOUT_FILENO, STDERR_FILENO);
    return Progress(std::cerr, shown);
}

} // namespace malvorn
