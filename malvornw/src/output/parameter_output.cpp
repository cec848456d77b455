// The parameter file: the settings of a run written as a command line.
//
// Contents: the option lines; write_parameter_output.
//
// Each line names an option by its record's word and shows the value in force as the record
// gives it, so the file reads back through the same records.
#include "output/parameter_output.h"

#include <cstdio>

#include "output/alignment_output.h"
#include "state/option_records.h"

namespace malvorn {

namespace {

using I = OptionIndex;

// "-word \\\n": an option without value.
void flag_line(std::FILE* out, OptionIndex index) {
    const std::string word(option(index).word);
    std::fprintf(out, "-%s \\\n", word.c_str());
}

// "-word=value \\\n" with the value in force.
void value_line(std::FILE* out, OptionIndex index, const Settings& s) {
    const OptionEntry& e = option(index);
    const std::string word(e.word);
    std::fprintf(out, "-%s=%s \\\n", word.c_str(), e.current(s).c_str());
}

// "-word=name" with a file name and the given end of line.
void name_line(std::FILE* out, OptionIndex index, const std::string& name, const char* end) {
    const std::string word(option(index).word);
    std::fprintf(out, "-%s=%s%s", word.c_str(), name.c_str(), end);
}

} // namespace

bool write_parameter_output(const Settings& s, const SequenceStore& store, Reporter& reporter,
                            const std::string& name) {
    // The new file replaces an earlier one of the name only once it is complete, so an earlier
    // file is not deleted first.
    OutputFile file = open_explicit_file(reporter, name);
    if (!file) return false;
    std::FILE* out = file.get();

    std::fprintf(out, "malvornw \\\n");
    if (!store.empty && store.profile1_empty) name_line(out, I::setinfile, store.seqname, " \\\n");
    if (!store.profile1_empty) name_line(out, I::setprofile1, store.profile1_name, "\\\n");
    if (!store.profile2_empty) name_line(out, I::setprofile2, store.profile2_name, " \\\n");
    value_line(out, I::settype, s);

    // Pairwise: the word settings of the fast alignments, or the penalties of the full ones
    // (with the matrix for protein).
    if (s.quick_pairalign) {
        flag_line(out, I::setquicktree);
        for (OptionIndex index :
             {I::setktuple, I::setwindow, I::setpairgap, I::settopdiags, I::setscore})
            value_line(out, index, s);
    } else {
        if (!s.dnaflag) value_line(out, I::setpwmatrix, s);
        value_line(out, I::setpwgapopen, s);
        value_line(out, I::setpwgapext, s);
    }

    if (!s.dnaflag) value_line(out, I::setmatrix, s);
    value_line(out, I::setgapopen, s);
    value_line(out, I::setgapext, s);
    value_line(out, I::setmaxdiv, s);
    if (!s.use_endgaps) flag_line(out, I::setuseendgaps);

    if (s.dnaflag) {
        value_line(out, I::settransweight, s);
    } else {
        if (s.neg_matrix) flag_line(out, I::setnegative);
        if (s.no_pref_penalties) flag_line(out, I::setnopgap);
        if (s.no_hyd_penalties) flag_line(out, I::setnohgap);
        // Written while variable penalties are off, which is the default.
        if (s.no_var_penalties) flag_line(out, I::setnovgap);
        value_line(out, I::sethgapres, s);
        value_line(out, I::setgapdist, s);
    }

    // The first selected of the formats other than the program's own.
    if (!option(I::setoutput).current(s).empty()) value_line(out, I::setoutput, s);
    if (!s.outfile_name.empty()) value_line(out, I::setoutfile, s);
    value_line(out, I::setoutorder, s);
    if (s.output_gde) value_line(out, I::setcase, s);
    const std::string last(option(I::setinteractive).word);
    std::fprintf(out, "-%s\n", last.c_str());
    if (file.commit()) return true;
    reporter.error("Cannot write output file [%s]", name.c_str());
    return false;
}

} // namespace malvorn
