// Tests of the progress line: its text, the rate limit of its drawing, its erasure, and that a
// disabled indicator writes nothing and reads no clock. The clock is a fake one moved by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "state/progress.h"

namespace {

using malvorn::format_progress_line;
using malvorn::format_progress_time;
using malvorn::Progress;
using namespace std::chrono_literals;

TEST(ProgressText, TimesAsMinutesAndSecondsThenHours) {
    const struct {
        long seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},     {9, "0:09"},       {59, "0:59"},      {60, "1:00"}, {61, "1:01"},
        {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {-5, "0:00"}, {36000, "10:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_progress_time(c.seconds), c.text) << c.seconds;
}

TEST(ProgressText, LineShowsDoneTotalElapsedAndTimeLeft) {
    const struct {
        long done, total;
        double elapsed;
        const char* text;
    } cases[] = {
        // Nothing done yet: no rate, so no estimate.
        {0, 190, 0.0, "Pairwise alignments: 0/190, 0:00 elapsed, -:-- left"},
        // 50 of 200 in 10 s: 150 more at 5 per second is 30 s.
        {50, 200, 10.0, "Pairwise alignments: 50/200, 0:10 elapsed, 0:30 left"},
        // 1 of 3 in 61.5 s: 2 more take 123 s.
        {1, 3, 61.5, "Pairwise alignments: 1/3, 1:01 elapsed, 2:03 left"},
        // All done.
        {7, 7, 4.2, "Pairwise alignments: 7/7, 0:04 elapsed, 0:00 left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_progress_line("Pairwise alignments", c.done, c.total, c.elapsed), c.text);
}

// An indicator drawing into a string, on a clock that stands still until moved.
struct Drawn {
    std::ostringstream out;
    std::chrono::steady_clock::time_point now{};
    Progress progress{out, true, [this]() { return now; }};
};

TEST(ProgressDrawing, DrawsAtBeginThenAtMostOncePerInterval) {
    Drawn d;
    d.progress.begin("Bootstrap trials", 1000);
    EXPECT_EQ(d.out.str(), "\rBootstrap trials: 0/1000, 0:00 elapsed, -:-- left");
    // Many items within the interval: no further drawing, however many there are.
    for (int k = 0; k < 500; ++k) {
        d.now += 100us;
        d.progress.advance();
    }
    EXPECT_EQ(d.out.str(), "\rBootstrap trials: 0/1000, 0:00 elapsed, -:-- left");
    // Exactly one interval after the first drawing: drawn again (501 done), and from then on
    // one interval after the last drawing.
    d.now = std::chrono::steady_clock::time_point{} + 250ms;
    d.progress.advance(); // 501 done
    d.out.str("");
    d.now += 249ms;
    d.progress.advance(); // 502, too soon
    EXPECT_EQ(d.out.str(), "");
    d.now += 1ms;
    d.progress.advance(4); // 506 at 0.5 s
    EXPECT_EQ(d.out.str(), "\rBootstrap trials: 506/1000, 0:00 elapsed, 0:00 left");
}

TEST(ProgressDrawing, EndErasesTheWidestLineDrawn) {
    Drawn d;
    d.progress.begin("Bootstrap trials", 10);
    const std::string first = "Bootstrap trials: 0/10, 0:00 elapsed, -:-- left";
    // After 125 s with 1 of 10 done the estimate is wider (18:45), later narrower again.
    d.now += 125s;
    d.progress.advance();
    const std::string second = "Bootstrap trials: 1/10, 2:05 elapsed, 18:45 left";
    d.now += 1000s; // 1125 s, 9 done: 125 s left
    d.progress.advance(8);
    const std::string third = "Bootstrap trials: 9/10, 18:45 elapsed, 2:05 left";
    ASSERT_EQ(third.size(), second.size());
    d.now += 125s; // 1250 s, 9 done at the rate so far: 139 s left
    d.progress.advance(0);
    const std::string fourth = "Bootstrap trials: 9/10, 20:50 elapsed, 2:19 left";
    d.progress.end();
    const std::string w(second.size(), ' ');
    EXPECT_EQ(d.out.str(),
              "\r" + first + "\r" + second + "\r" + third + "\r" + fourth + "\r" + w + "\r");
    // A line shorter than one drawn before is padded with spaces over the rest.
    Drawn e;
    e.progress.begin("Pairwise alignments", 100);
    e.now += 1h;
    e.progress.advance(1); // long estimate
    e.out.str("");
    e.now += 1s;
    e.progress.advance(99);
    const std::string wide = "Pairwise alignments: 1/100, 1:00:00 elapsed, 99:00:00 left";
    const std::string narrow = "Pairwise alignments: 100/100, 1:00:01 elapsed, 0:00 left";
    EXPECT_EQ(e.out.str(), "\r" + narrow + std::string(wide.size() - narrow.size(), ' '));
}

TEST(ProgressDrawing, StagesFollowOneAnotherAndEndOnlyOnce) {
    Drawn d;
    d.progress.begin("Pairwise alignments", 3);
    d.progress.begin("Bootstrap trials", 2); // ends the first stage
    d.progress.end();
    d.progress.end();     // outside a stage: nothing
    d.progress.advance(); // outside a stage: nothing
    const std::string a = "Pairwise alignments: 0/3, 0:00 elapsed, -:-- left";
    const std::string b = "Bootstrap trials: 0/2, 0:00 elapsed, -:-- left";
    EXPECT_EQ(d.out.str(), "\r" + a + "\r" + std::string(a.size(), ' ') + "\r" + "\r" + b + "\r" +
                               std::string(b.size(), ' ') + "\r");
    // A stage without items is not shown.
    d.out.str("");
    d.progress.begin("Pairwise alignments", 0);
    d.progress.advance();
    d.progress.end();
    EXPECT_EQ(d.out.str(), "");
}

TEST(ProgressDrawing, NotATerminalWritesNothingAndReadsNoClock) {
    std::ostringstream out;
    int clock_reads = 0;
    Progress progress(out, false, [&]() {
        ++clock_reads;
        return std::chrono::steady_clock::time_point{};
    });
    EXPECT_FALSE(progress.enabled());
    progress.begin("Pairwise alignments", 10);
    for (int k = 0; k < 10; ++k) progress.advance();
    progress.end();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(clock_reads, 0);
    EXPECT_FALSE(Progress::disabled().enabled());
    EXPECT_FALSE(Progress().enabled());
}

} // namespace
