// Loading the working copies of the settings that come in a DNA and a protein member.
#include "state/settings.h"

namespace malvorn {

void load_gap_settings(Settings& s) {
    load_working(s, typed_gap_open);
    load_working(s, typed_gap_extend);
}

void load_ktuple_settings(Settings& s) {
    load_working(s, typed_ktup);
    load_working(s, typed_window);
    load_working(s, typed_signif);
    load_working(s, typed_wind_gap);
}

void load_working_settings(Settings& s) {
    load_gap_settings(s);
    load_working(s, typed_pw_go_penalty);
    load_working(s, typed_pw_ge_penalty);
    load_ktuple_settings(s);
}

} // namespace malvorn
