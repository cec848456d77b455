// Loading the working copies of the settings that come in a DNA and a protein member.
#include "state/settings.h"

namespace malvorn {

namespace {

template <typename T> void load(Settings& s, const TypedSetting<T>& t) {
    s.*t.working = typed_home(s, t);
}

} // namespace

void load_gap_settings(Settings& s) {
    load(s, typed_gap_open);
    load(s, typed_gap_extend);
}

void load_ktuple_settings(Settings& s) {
    load(s, typed_ktup);
    load(s, typed_window);
    load(s, typed_signif);
    load(s, typed_wind_gap);
}

void load_working_settings(Settings& s) {
    load_gap_settings(s);
    load(s, typed_pw_go_penalty);
    load(s, typed_pw_ge_penalty);
    load_ktuple_settings(s);
}

} // namespace malvorn
