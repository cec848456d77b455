// The command-line option tables and the steps driven by them.
//
// Contents: allowed values; the three tables; find_match, find_option; check_param;
// the option listing.
#include "frame/option_table.h"

#include <cctype>

#include "state/program_exit.h"
#include "state/string_format.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Allowed values of the choice options (index 0 first)
// ---------------------------------------------------------------------------------------------

namespace {

using K = OptionKind;
using I = OptionIndices;

constexpr std::string_view type_values[] = {"protein", "dna"};
constexpr std::string_view score_values[] = {"percent", "absolute"};
constexpr std::string_view bootlabels_values[] = {"node", "branch"};
constexpr std::string_view output_values[] = {"gcg", "gde", "pir", "phylip"};
constexpr std::string_view outputtree_values[] = {"nj", "phylip", "dist"};
constexpr std::string_view outorder_values[] = {"input", "aligned"};
constexpr std::string_view case_values[] = {"lower", "upper"};
constexpr std::string_view seqno_values[] = {"off", "on"};
constexpr std::string_view secstrout_values[] = {"structure", "mask", "both", "none"};

// ---------------------------------------------------------------------------------------------
// The tables
// ---------------------------------------------------------------------------------------------

const OptionEntry file_table[] = {
    {"infile", &I::setinfile, K::file_name, {}},
    {"profile1", &I::setprofile1, K::file_name, {}},
    {"profile2", &I::setprofile2, K::file_name, {}},
};

const OptionEntry verb_table[] = {
    {"help", &I::sethelp, K::none, {}},
    {"check", &I::sethelp, K::none, {}},
    {"options", &I::setoptions, K::none, {}},
    {"align", &I::setalign, K::none, {}},
    {"newtree", &I::setnewtree, K::file_name, {}},
    {"usetree", &I::setusetree, K::file_name, {}},
    {"newtree1", &I::setnewtree1, K::file_name, {}},
    {"usetree1", &I::setusetree1, K::file_name, {}},
    {"newtree2", &I::setnewtree2, K::file_name, {}},
    {"usetree2", &I::setusetree2, K::file_name, {}},
    {"bootstrap", &I::setbootstrap, K::none, {}},
    {"tree", &I::settree, K::none, {}},
    {"quicktree", &I::setquicktree, K::none, {}},
    {"convert", &I::setconvert, K::none, {}},
    {"interactive", &I::setinteractive, K::none, {}},
    {"batch", &I::setbatch, K::none, {}},
};

const OptionEntry para_table[] = {
    {"type", &I::settype, K::choice, type_values},
    {"profile", &I::setprofile, K::none, {}},
    {"sequences", &I::setsequences, K::none, {}},
    {"matrix", &I::setmatrix, K::file_name, {}},
    {"dnamatrix", &I::setdnamatrix, K::file_name, {}},
    {"negative", &I::setnegative, K::none, {}},
    {"noweights", &I::setnoweights, K::none, {}},
    {"gapopen", &I::setgapopen, K::real, {}},
    {"gapext", &I::setgapext, K::real, {}},
    {"endgaps", &I::setuseendgaps, K::none, {}},
    {"nopgap", &I::setnopgap, K::none, {}},
    {"nohgap", &I::setnohgap, K::none, {}},
    {"novgap", &I::setnovgap, K::none, {}},
    {"hgapresidues", &I::sethgapres, K::text, {}},
    {"maxdiv", &I::setmaxdiv, K::integer, {}},
    {"gapdist", &I::setgapdist, K::integer, {}},
    {"pwmatrix", &I::setpwmatrix, K::file_name, {}},
    {"pwdnamatrix", &I::setpwdnamatrix, K::file_name, {}},
    {"pwgapopen", &I::setpwgapopen, K::real, {}},
    {"pwgapext", &I::setpwgapext, K::real, {}},
    {"ktuple", &I::setktuple, K::integer, {}},
    {"window", &I::setwindow, K::integer, {}},
    {"pairgap", &I::setpairgap, K::integer, {}},
    {"topdiags", &I::settopdiags, K::integer, {}},
    {"score", &I::setscore, K::choice, score_values},
    {"transweight", &I::settransweight, K::real, {}},
    {"seed", &I::setseed, K::integer, {}},
    {"kimura", &I::setkimura, K::none, {}},
    {"tossgaps", &I::settossgaps, K::none, {}},
    {"bootlabels", &I::setbootlabels, K::choice, bootlabels_values},
    {"debug", &I::setdebug, K::integer, {}},
    {"output", &I::setoutput, K::choice, output_values},
    {"outputtree", &I::setoutputtree, K::choice, outputtree_values},
    {"outfile", &I::setoutfile, K::file_name, {}},
    {"outorder", &I::setoutorder, K::choice, outorder_values},
    {"case", &I::setcase, K::choice, case_values},
    {"seqnos", &I::setseqno, K::choice, seqno_values},
    {"nosecstr1", &I::setsecstr1, K::none, {}},
    {"nosecstr2", &I::setsecstr2, K::none, {}},
    {"secstrout", &I::setsecstroutput, K::choice, secstrout_values},
    {"helixgap", &I::sethelixgap, K::integer, {}},
    {"strandgap", &I::setstrandgap, K::integer, {}},
    {"loopgap", &I::setloopgap, K::integer, {}},
    {"terminalgap", &I::setterminalgap, K::integer, {}},
    {"helixendin", &I::sethelixendin, K::integer, {}},
    {"helixendout", &I::sethelixendout, K::integer, {}},
    {"strandendin", &I::setstrandendin, K::integer, {}},
    {"strandendout", &I::setstrandendout, K::integer, {}},
};

// The options whose value is a matrix name or a matrix file; their values are bounded by the
// matrix name setting rather than by the file name one.
bool is_matrix_option(const OptionEntry& e) {
    return e.index == &I::setmatrix || e.index == &I::setdnamatrix || e.index == &I::setpwmatrix ||
           e.index == &I::setpwdnamatrix;
}

void to_lower(std::string& s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The option word of a later argument: the argument without its first character, cut at its
// first character that is not printable (space included as printable).
std::string option_text(const std::string& arg) {
    std::string word;
    for (std::size_t j = 1; j < arg.size(); ++j) {
        if (!std::isprint(static_cast<unsigned char>(arg[j]))) break;
        word.push_back(arg[j]);
    }
    return word;
}

bool in_table(const OptionEntry* e, std::span<const OptionEntry> table) {
    return e >= table.data() && e < table.data() + table.size();
}

} // namespace

const std::span<const OptionEntry> cmd_line_file{file_table};
const std::span<const OptionEntry> cmd_line_verb{verb_table};
const std::span<const OptionEntry> cmd_line_para{para_table};

// ---------------------------------------------------------------------------------------------
// Matching
// ---------------------------------------------------------------------------------------------

int find_match(std::string_view value, std::span<const std::string_view> allowed) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        int count = 0;
        int match = -1;
        for (std::size_t k = 0; k < allowed.size(); ++k) {
            if (i < allowed[k].size() && allowed[k][i] == value[i]) {
                ++count;
                match = static_cast<int>(k);
            }
        }
        if (count == 0) return -1;
        if (count == 1) return match;
    }
    return -1;
}

const OptionEntry* find_option(std::string_view word) {
    for (auto table : {cmd_line_para, cmd_line_file, cmd_line_verb})
        for (const OptionEntry& e : table)
            if (e.word == word) return &e;
    return nullptr;
}

const std::string* CommandLine::value(int OptionIndices::*index) const {
    const int pos = set.*index;
    if (pos < 0 || pos >= numparams) return nullptr;
    const auto& v = param_arg[static_cast<std::size_t>(pos)];
    return v ? &*v : nullptr;
}

const std::string* CommandLine::typed_value(int OptionIndices::*index) const {
    const int pos = set.*index;
    if (pos < 0 || pos >= numparams) return nullptr;
    const auto& v = typed_arg[static_cast<std::size_t>(pos)];
    return v ? &*v : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Splitting and checking the arguments
// ---------------------------------------------------------------------------------------------

int check_param(const std::vector<std::string>& args, CommandLine& cl, Console& console) {
    cl = CommandLine{};
    if (args.empty()) return 0;
    if (args.size() >= static_cast<std::size_t>(max_args)) {
        console.print("Error: too many command line arguments\n");
        return -1;
    }
    const std::size_t n = args.size();
    cl.numparams = static_cast<int>(n);
    cl.params.assign(n, {});
    cl.param_arg.assign(n, std::nullopt);
    cl.typed_arg.assign(n, std::nullopt);

    // A first argument without "/" is the sequence file: taken whole, in lower case.
    std::size_t first_option = 0;
    if (args[0].empty() || args[0][0] != '/') {
        if (args[0].size() > seqname_max) {
            console.print("Error: sequence file name longer than %zu characters\n", seqname_max);
            exit_program(1);
        }
        cl.leading_file = true;
        cl.typed_seqname = args[0];
        cl.seqname = args[0];
        to_lower(cl.seqname);
        cl.params[0] = cl.seqname;
        first_option = 1;
    }

    for (std::size_t i = first_option; i < n; ++i) {
        std::string word = option_text(args[i]);
        // "=" ends the option word; the word is then lower-cased, and the rest is its value.
        const auto eq = word.find('=');
        if (eq != std::string::npos) {
            cl.typed_arg[i] = word.substr(eq + 1);
            cl.param_arg[i] = cl.typed_arg[i];
            word.resize(eq);
            to_lower(word);
        }
        cl.params[i] = word;

        const OptionEntry* e = find_option(word);
        if (e == nullptr) {
            console.print("Error: unknown option %c%s\n", '/', word.c_str());
            exit_program(1);
        }
        cl.set.*(e->index) = static_cast<int>(i);
        if (e->kind != OptionKind::none && !cl.param_arg[i]) {
            console.print("Error: parameter required for /%s\n", word.c_str());
            exit_program(1);
        }
        if (cl.param_arg[i] && in_table(e, cmd_line_para)) to_lower(*cl.param_arg[i]);

        // A value longer than the setting that receives it is refused, never cut.
        if (cl.param_arg[i] && e->kind == OptionKind::file_name) {
            const std::size_t limit = is_matrix_option(*e) ? matrix_name_max : seqname_max;
            if (cl.param_arg[i]->size() > limit) {
                console.print("Error: value of /%s longer than %zu characters\n", word.c_str(),
                              limit);
                exit_program(1);
            }
        }
    }
    return cl.numparams;
}

// ---------------------------------------------------------------------------------------------
// The option listing
// ---------------------------------------------------------------------------------------------

std::string_view cmd_line_type(OptionKind kind) {
    switch (kind) {
    case OptionKind::none:
        return " ";
    case OptionKind::integer:
        return "=n ";
    case OptionKind::real:
        return "=f ";
    case OptionKind::text:
        return "=string ";
    case OptionKind::file_name:
        return "=filename ";
    case OptionKind::choice:
        return "";
    }
    return "";
}

std::string option_listing() {
    std::string out = "malvornw option list:-\n";
    for (auto table : {cmd_line_verb, cmd_line_file, cmd_line_para}) {
        for (const OptionEntry& e : table) {
            const std::string word(e.word);
            const std::string type(cmd_line_type(e.kind));
            out += strprintf("\t\t%c%s%s", '/', word.c_str(), type.c_str());
            if (e.kind == OptionKind::choice) {
                for (std::size_t k = 0; k < e.allowed.size(); ++k) {
                    const std::string v(e.allowed[k]);
                    out += strprintf(k == 0 ? "=%s" : " OR %s", v.c_str());
                }
            }
            out += "\n";
        }
    }
    return out;
}

} // namespace malvorn
