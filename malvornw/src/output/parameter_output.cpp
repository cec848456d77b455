// The parameter file: the settings of a run written as a command line.
//
// Contents: create_parameter_output.
#include "output/parameter_output.h"

#include <cstdio>

#include "state/string_format.h"
#include "state/text_utils.h"
#include "output/alignment_output.h"

namespace malvorn {

void create_parameter_output(Program& program) {
    const Settings& s = program.settings;
    const SequenceStore& store = program.store;
    std::string name = get_path(store.seqname) + "par";
    if (s.usemenu) {
        std::string answer = program.console.getstr(
            strprintf("\nEnter a name for the parameter output file [%s]", name.c_str()),
            file_name_max);
        if (!answer.empty()) name = answer;
    }
    std::remove(name.c_str());
    FilePtr file = open_explicit_file(program, name);
    if (!file) return;
    std::FILE* out = file.get();

    std::fprintf(out, "malvornw \\\n");
    if (!store.empty && store.profile1_empty)
        std::fprintf(out, "-infile=%s \\\n", store.seqname.c_str());
    if (!store.profile1_empty) std::fprintf(out, "-profile1=%s\\\n", store.profile1_name.c_str());
    if (!store.profile2_empty) std::fprintf(out, "-profile2=%s \\\n", store.profile2_name.c_str());
    std::fprintf(out, s.dnaflag ? "-type=dna \\\n" : "-type=protein \\\n");

    // The pairwise values are written as the run will use them: the members of the loaded
    // type. The working copies are loaded only when the pairwise step starts (or the pairwise
    // menu opens), so in a menu session they may still be empty here.
    const bool dna = s.dnaflag;
    if (s.quick_pairalign) {
        std::fprintf(out, "-quicktree \\\n");
        std::fprintf(out, "-ktuple=%d \\\n", dna ? s.dna_ktup : s.prot_ktup);
        std::fprintf(out, "-window=%d \\\n", dna ? s.dna_window : s.prot_window);
        std::fprintf(out, "-pairgap=%d \\\n", dna ? s.dna_wind_gap : s.prot_wind_gap);
        std::fprintf(out, "-topdiags=%d \\\n", dna ? s.dna_signif : s.prot_signif);
        std::fprintf(out, s.percent ? "-score=percent \\\n" : "-score=absolute \\\n");
    } else if (!s.dnaflag) {
        std::fprintf(out, "-pwmatrix=%s \\\n", s.pw_mtrxname.c_str());
        std::fprintf(out, "-pwgapopen=%.2f \\\n", static_cast<double>(s.prot_pw_go_penalty));
        std::fprintf(out, "-pwgapext=%.2f \\\n", static_cast<double>(s.prot_pw_ge_penalty));
    } else {
        std::fprintf(out, "-pwgapopen=%.2f \\\n", static_cast<double>(s.dna_pw_go_penalty));
        std::fprintf(out, "-pwgapext=%.2f \\\n", static_cast<double>(s.dna_pw_ge_penalty));
    }

    if (!s.dnaflag) {
        std::fprintf(out, "-matrix=%s \\\n", s.mtrxname.c_str());
        std::fprintf(out, "-gapopen=%.2f \\\n", static_cast<double>(s.prot_gap_open));
        std::fprintf(out, "-gapext=%.2f \\\n", static_cast<double>(s.prot_gap_extend));
    } else {
        std::fprintf(out, "-gapopen=%.2f \\\n", static_cast<double>(s.dna_gap_open));
        std::fprintf(out, "-gapext=%.2f \\\n", static_cast<double>(s.dna_gap_extend));
    }

    std::fprintf(out, "-maxdiv=%d \\\n", s.divergence_cutoff);
    if (!s.use_endgaps) std::fprintf(out, "-endgaps \\\n");

    if (s.dnaflag) {
        std::fprintf(out, "-transweight=%.2f \\\n", static_cast<double>(s.transition_weight));
    } else {
        if (s.neg_matrix) std::fprintf(out, "-negative \\\n");
        if (s.no_pref_penalties) std::fprintf(out, "-nopgap \\\n");
        if (s.no_hyd_penalties) std::fprintf(out, "-nohgap \\\n");
        if (s.no_var_penalties) std::fprintf(out, "-novgap \\\n");
        std::fprintf(out, "-hgapresidues=%s \\\n", s.hyd_residues.c_str());
        std::fprintf(out, "-gapdist=%d \\\n", s.gap_dist);
    }

    if (s.output_gcg)
        std::fprintf(out, "-output=gcg \\\n");
    else if (s.output_gde)
        std::fprintf(out, "-output=gde \\\n");
    else if (s.output_nbrf)
        std::fprintf(out, "-output=pir \\\n");
    else if (s.output_phylip)
        std::fprintf(out, "-output=phylip \\\n");

    if (!s.outfile_name.empty()) std::fprintf(out, "-outfile=%s \\\n", s.outfile_name.c_str());
    std::fprintf(out, s.output_order == 1 ? "-outorder=aligned \\\n" : "-outorder=input \\\n");
    if (s.output_gde) std::fprintf(out, s.lowercase ? "-case=lower \\\n" : "-case=upper \\\n");
    std::fprintf(out, "-interactive\n");
}

} // namespace malvorn
