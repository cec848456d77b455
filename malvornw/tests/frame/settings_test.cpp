// Tests of the settings that come in a DNA and a protein member: where a value goes and how
// the working copies follow the sequence type.
#include <gtest/gtest.h>

#include "state/settings.h"

namespace malvorn {
namespace {

TEST(TypedSettings, AValueGoesToTheMemberOfTheTypeAndTheWorkingCopy) {
    Settings s;
    s.dnaflag = true;
    set_typed(s, typed_gap_open, 3.0f);
    EXPECT_EQ(s.dna_gap_open, 3.0f);
    EXPECT_EQ(s.prot_gap_open, 10.0f);
    EXPECT_EQ(s.gap_open, 3.0f);
    s.dnaflag = false;
    set_typed(s, typed_window, 7);
    EXPECT_EQ(s.prot_window, 7);
    EXPECT_EQ(s.dna_window, 4);
    EXPECT_EQ(s.window, 7);
}

TEST(TypedSettings, WorkingCopiesAreLoadedFromTheType) {
    Settings s;
    // Before any load the working copies hold 0 (the ktup in force before any alignment).
    EXPECT_EQ(s.ktup, 0);
    EXPECT_EQ(s.gap_open, 0.0f);
    s.dnaflag = true;
    load_working_settings(s);
    EXPECT_EQ(s.gap_open, 15.0f);
    EXPECT_EQ(s.gap_extend, 6.66f);
    EXPECT_EQ(s.pw_go_penalty, 15.0f);
    EXPECT_EQ(s.pw_ge_penalty, 6.66f);
    EXPECT_EQ(s.ktup, 2);
    EXPECT_EQ(s.window, 4);
    EXPECT_EQ(s.signif, 4);
    EXPECT_EQ(s.wind_gap, 5);
    s.dnaflag = false;
    load_gap_settings(s); // the gap penalties only
    EXPECT_EQ(s.gap_open, 10.0f);
    EXPECT_EQ(s.gap_extend, 0.2f);
    EXPECT_EQ(s.pw_go_penalty, 15.0f);
    load_ktuple_settings(s);
    EXPECT_EQ(s.ktup, 1);
    EXPECT_EQ(s.window, 5);
    EXPECT_EQ(s.signif, 5);
    EXPECT_EQ(s.wind_gap, 3);
    EXPECT_EQ(s.pw_ge_penalty, 6.66f);
}

} // namespace
} // namespace malvorn
