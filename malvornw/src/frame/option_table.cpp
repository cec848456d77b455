// Splitting and checking the command-line arguments.
//
// Contents: option words; CommandLine values; check_param.
#include "frame/option_table.h"

#include <cctype>
#include <filesystem>

#include "state/program_exit.h"

namespace malvorn {

namespace {

using I = OptionIndex;

// The options whose value is a matrix name or a matrix file; their values are bounded by the
// matrix name setting rather than by the file name one.
bool is_matrix_option(const OptionEntry& e) {
    return e.index == I::setmatrix || e.index == I::setdnamatrix || e.index == I::setpwmatrix ||
           e.index == I::setpwdnamatrix;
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

// Whether a first argument is the sequence file: one without "/", or an absolute path of an
// existing file that is no option (so "/data/seqs.fa" works while "/align" stays an option).
bool is_leading_file(const std::string& arg) {
    if (arg.empty() || arg[0] != '/') return true;
    std::string word = option_text(arg);
    const auto eq = word.find('=');
    if (eq != std::string::npos) {
        word.resize(eq);
        to_lower(word);
    }
    if (find_option(word) != nullptr) return false;
    std::error_code ec;
    return std::filesystem::exists(arg, ec) && !std::filesystem::is_directory(arg, ec);
}

} // namespace

const std::string* CommandLine::value(OptionIndex index) const {
    const int pos = position(index);
    if (pos < 0 || pos >= numparams) return nullptr;
    const auto& v = param_arg[static_cast<std::size_t>(pos)];
    return v ? &*v : nullptr;
}

const std::string* CommandLine::typed_value(OptionIndex index) const {
    const int pos = position(index);
    if (pos < 0 || pos >= numparams) return nullptr;
    const auto& v = typed_arg[static_cast<std::size_t>(pos)];
    return v ? &*v : nullptr;
}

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

    // The sequence file as the first argument: taken whole, in lower case.
    std::size_t first_option = 0;
    if (is_leading_file(args[0])) {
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
        cl.note(e->index, static_cast<int>(i));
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

} // namespace malvorn
