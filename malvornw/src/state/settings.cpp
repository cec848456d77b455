// Loading the working copies of the settings that come in a DNA and a protein member.
#include "state/settings.h"

namespace malvorn {

void load_gap_settings(Settings& s) {
    s.gap_open = s.dnaflag ? s.dna_gap_open : s.prot_gap_open;
    s.gap_extend = s.dnaflag ? s.dna_gap_extend : s.prot_gap_extend;
}

void load_ktuple_settings(Settings& s) {
    s.ktup = s.dnaflag ? s.dna_ktup : s.prot_ktup;
    s.window = s.dnaflag ? s.dna_window : s.prot_window;
    s.signif = s.dnaflag ? s.dna_signif : s.prot_signif;
    s.wind_gap = s.dnaflag ? s.dna_wind_gap : s.prot_wind_gap;
}

void load_working_settings(Settings& s) {
    load_gap_settings(s);
    s.pw_go_penalty = s.dnaflag ? s.dna_pw_go_penalty : s.prot_pw_go_penalty;
    s.pw_ge_penalty = s.dnaflag ? s.dna_pw_ge_penalty : s.prot_pw_ge_penalty;
    load_ktuple_settings(s);
}

} // namespace malvorn
