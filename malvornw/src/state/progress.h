// A one-line progress indicator on standard error for the long stages (pairwise alignments, the
// progressive alignment, bootstrap trials).
//
// Contents: format_progress_time, format_progress_line, Progress (begin, advance, end),
// ProgressStage, standard_error_progress.
//
// The indicator never touches standard output, so what the program prints there is the same
// with or without it. It is drawn only on a terminal: a run whose standard error goes to a file
// or a pipe gets nothing at all. Drawing is rate-limited by a steady clock, so however many items
// a stage has, the line is redrawn at most a few times a second; at the end of a stage the line
// is erased and the cursor left where it was.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace malvorn {

// The time a stage has taken or is expected to take, for the progress line: "m:ss" below an
// hour, "h:mm:ss" from an hour on (negative counts as 0).
std::string format_progress_time(long seconds);

// The text of the progress line of a stage named `label` with `done` of `total` items done
// after `elapsed` seconds: "LABEL: DONE/TOTAL, ELAPSED elapsed, LEFT left", where LEFT is the
// time left at the rate so far ("-:--" while nothing is done).
std::string format_progress_line(const std::string& label, long done, long total, double elapsed);

// The indicator. A default-made Progress is disabled: every call returns at once, reading no
// clock and writing nothing, so engines can take a Progress& whether or not anything is shown
// (and Progress::disabled() may be shared by threads). An enabled one writes to `out`.
//
// Not thread-safe: begin, advance and end are called from the one thread that reports a stage's
// results in order.
class Progress {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The shortest time between two drawings of the line.
    static constexpr std::chrono::milliseconds redraw_interval{250};

    Progress() = default;
    // out: where the line is drawn (standard error); terminal: whether `out` is a terminal, and
    // so whether anything is drawn; clock: the time source (the steady clock by default).
    Progress(std::ostream& out, bool terminal, Clock clock = {});

    // A disabled indicator shared by callers that show none.
    static Progress& disabled();

    bool enabled() const { return out_ != nullptr; }

    // Starts a stage of `total` items (total <= 0: the stage is not shown) and draws its line
    // with 0 done. A stage still running is ended first.
    void begin(const std::string& label, long total);
    // Counts n more items done; redraws the line when redraw_interval has passed since it was
    // last drawn. Does nothing outside a stage.
    void advance(long n = 1);
    // Erases the line ("\r", spaces over it, "\r") and ends the stage. Does nothing outside a
    // stage.
    void end();

  private:
    std::chrono::steady_clock::time_point now() const;
    void draw(std::chrono::steady_clock::time_point at);

    std::ostream* out_ = nullptr; // null: disabled
    Clock clock_;
    bool active_ = false;
    std::string label_;
    long total_ = 0;
    long done_ = 0;
    std::chrono::steady_clock::time_point start_{};
    std::chrono::steady_clock::time_point last_draw_{};
    std::size_t drawn_width_ = 0; // characters of the line now on the screen
};

// One stage on an indicator for the length of a scope: begins it when made and ends it (erasing
// the line) when left, by a return or an exception alike.
class ProgressStage {
  public:
    ProgressStage(Progress& progress, const std::string& label, long total) : progress_(progress) {
        progress_.begin(label, total);
    }
    ~ProgressStage() { progress_.end(); }
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;

  private:
    Progress& progress_;
};

// The indicator of a process: drawn on standard error (std::cerr) when it is a terminal and
// standard output is not that same terminal (there the line would mix with the program's own
// report lines, which already show how far it is); disabled otherwise.
Progress standard_error_progress();

} // namespace malvorn
