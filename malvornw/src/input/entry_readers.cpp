// Reading one entry of a sequence file: name, title and residue text.
//
// Contents: cut_name, name_after_column5, get_seq (EMBL/Swiss-Prot, PIR, Pearson, GDE, RSF),
// get_malvorn_seq, get_msf_seq.
#include "input/entry_readers.h"

#include <cctype>

#include "state/sequence_store.h"
#include "state/text_utils.h"
#include "input/sequence_formats.h"

namespace malvorn {

namespace {

// Reads the next line into `line`; at the end of the file the line becomes empty, so that a
// line already used can never start a further entry.
bool next_line(LineReader& fin, std::string& line) {
    if (fin.next(line)) return true;
    line.clear();
    return false;
}

// Reads until the current line satisfies `starts`; false at the end of the file.
template <typename Test> bool advance_to(LineReader& fin, std::string& line, Test starts) {
    while (!starts(line))
        if (!next_line(fin, line)) return false;
    return true;
}

// Appends the residues of `text` (up to its line feed or a NUL byte, or `stop` when given)
// through the residue table. Returns true when `stop` was met.
bool take_residues(std::string_view text, const Chartab& chartab, std::string& residues,
                   char stop = '\n') {
    for (char c : text) {
        if (c == '\n' || c == '\0') return false;
        if (c == stop) return true;
        if (char r = chartab_lookup(chartab, c)) residues.push_back(r);
    }
    return false;
}

bool ends_with_two_dots(std::string_view line) {
    auto lf = line.find('\n');
    auto b = lf == std::string_view::npos ? line : line.substr(0, lf);
    return b.size() >= 2 && b.substr(b.size() - 2) == "..";
}

std::optional<SeqEntry> get_embl(LineReader& fin, std::string& line, const Chartab& chartab) {
    if (!advance_to(fin, line, [](const std::string& l) { return linetype(l, "ID"); }))
        return std::nullopt;
    SeqEntry e;
    e.name = name_after_column5(line);
    if (!advance_to(fin, line, [](const std::string& l) { return linetype(l, "SQ"); }))
        return std::nullopt;
    while (next_line(fin, line)) {
        if (blankline(line) && !e.residues.empty()) break;
        if (ends_with_two_dots(line)) continue;
        if (take_residues(line, chartab, e.residues, '/')) break;
    }
    return e;
}

std::optional<SeqEntry> get_pir(LineReader& fin, std::string& line, const Chartab& chartab) {
    if (!advance_to(fin, line, [](const std::string& l) { return linetype(l, ">"); }))
        return std::nullopt;
    SeqEntry e;
    std::string_view rest(line);
    std::size_t i = std::min<std::size_t>(4, rest.size());
    while (i < rest.size() && rest[i] == ' ') ++i;
    e.name = cut_name(rest.substr(i), false);
    if (next_line(fin, line)) {
        std::string_view t(line);
        t = t.substr(0, max_title_length);
        if (!t.empty() && t.back() == '\n') t.remove_suffix(1);
        e.title = std::string(t);
    }
    while (next_line(fin, line))
        if (take_residues(line, chartab, e.residues, '*')) break;
    return e;
}

std::optional<SeqEntry> get_pearson(LineReader& fin, std::string& line, const Chartab& chartab) {
    if (!advance_to(fin, line, [](const std::string& l) { return linetype(l, ">"); }))
        return std::nullopt;
    SeqEntry e;
    std::string_view rest(line);
    std::size_t i = 1;
    while (i < rest.size() && rest[i] == ' ') ++i;
    e.name = cut_name(rest.substr(i), true);
    while (next_line(fin, line))
        if (take_residues(line, chartab, e.residues, '>')) break; // the line stays current
    return e;
}

std::optional<SeqEntry> get_gde(LineReader& fin, std::string& line, const Chartab& chartab,
                                bool dnaflag) {
    const char* mark = dnaflag ? "#" : "%";
    if (!advance_to(fin, line, [mark](const std::string& l) { return linetype(l, mark); }))
        return std::nullopt;
    SeqEntry e;
    // The name runs from the second character to a '(' or the line end; text in parentheses
    // after it is ignored.
    std::string name;
    for (std::size_t i = 1; i < line.size() && name.size() < max_name_length; ++i) {
        const char c = line[i];
        if (c == '(' || c == '\n' || c == '\0') break;
        name.push_back(c);
    }
    e.name = cut_name(name, false);
    while (next_line(fin, line)) {
        if (linetype(line, "%") || linetype(line, "#") || linetype(line, "\"")) break;
        take_residues(line, chartab, e.residues);
    }
    return e;
}

std::optional<SeqEntry> get_rsf(LineReader& fin, std::string& line, const Chartab& chartab) {
    if (!advance_to(fin, line, [](const std::string& l) { return linetype(l, "{"); }))
        return std::nullopt;
    if (!advance_to(fin, line, [](const std::string& l) { return keyword(l, "name"); }))
        return std::nullopt;
    SeqEntry e;
    e.name = name_after_column5(line);
    if (!advance_to(fin, line, [](const std::string& l) { return keyword(l, "sequence"); }))
        return std::nullopt;
    while (next_line(fin, line)) {
        bool closed = false;
        for (char c : line) {
            if (c == '\0') break;
            if (c == '}') {
                closed = true;
                break;
            }
            if (c == '.') {
                e.residues.push_back('-');
                continue;
            }
            if (char r = chartab_lookup(chartab, c)) e.residues.push_back(r);
        }
        if (closed) break;
    }
    return e;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------

std::string cut_name(std::string_view text, bool cut_at_blank) {
    std::string name(text.substr(0, max_name_length));
    if (auto nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
    if (cut_at_blank)
        if (auto blank = name.find(' '); blank != std::string::npos) name.resize(blank);
    rtrim(name);
    blank_to_(name);
    return name;
}

std::string name_after_column5(std::string_view line) {
    std::size_t i = std::min<std::size_t>(5, line.size());
    while (i < line.size() && line[i] == ' ') ++i;
    return cut_name(line.substr(i), true);
}

// ---------------------------------------------------------------------------------------------
// Line-keeping reader (EMBL/Swiss-Prot, PIR, Pearson, GDE, RSF)
// ---------------------------------------------------------------------------------------------

std::optional<SeqEntry> get_seq(LineReader& fin, std::string& line, const Chartab& chartab,
                                int format, bool dnaflag) {
    switch (format) {
    case format_embl_swiss:
        return get_embl(fin, line, chartab);
    case format_pir:
        return get_pir(fin, line, chartab);
    case format_pearson:
        return get_pearson(fin, line, chartab);
    case format_gde:
        return get_gde(fin, line, chartab, dnaflag);
    case format_rsf:
        return get_rsf(fin, line, chartab);
    default:
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------------------------
// Block readers (Malvorn, GCG/MSF)
// ---------------------------------------------------------------------------------------------

std::optional<SeqEntry> get_malvorn_seq(LineReader& fin, const Chartab& chartab, int seqno) {
    fin.rewind();
    if (fin.next_view() == nullptr) return std::nullopt; // the header
    auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    static const std::string no_line;
    std::optional<SeqEntry> e;
    while (const std::string* first = fin.next_view()) {
        if (malvorn_blankline(*first)) continue;
        // The wanted line of this block; the end of the file leaves an empty one.
        const std::string* wanted = first;
        for (int i = 1; i < seqno; ++i) {
            wanted = fin.next_view();
            if (wanted == nullptr) {
                wanted = &no_line;
                break;
            }
        }
        if (!e) e.emplace();
        std::string_view l(*wanted);
        std::size_t p = 0;
        while (p < l.size() && is_space(l[p])) ++p;
        std::size_t q = p;
        while (q < l.size() && !is_space(l[q]) && l[q] != '\0') ++q;
        e->name = cut_name(l.substr(p, q - p), false);
        p = q;
        while (p < l.size() && is_space(l[p])) ++p;
        for (; p < l.size(); ++p) {
            const char c = l[p];
            if (is_space(c) || c == '\0') break;
            if (char r = chartab_lookup(chartab, c)) e->residues.push_back(r);
        }
        bool ended = true;
        while (const std::string* line = fin.next_view()) {
            if (malvorn_blankline(*line)) {
                ended = false;
                break;
            }
        }
        if (ended) break;
    }
    return e;
}

std::optional<SeqEntry> get_msf_seq(LineReader& fin, const Chartab& chartab, int seqno) {
    fin.rewind();
    for (;;) {
        const std::string* line = fin.next_view();
        if (line == nullptr) return std::nullopt;
        if (linetype(*line, "//")) break;
    }
    static const std::string no_line;
    SeqEntry e;
    while (const std::string* first = fin.next_view()) {
        if (blankline(*first)) continue;
        const std::string* wanted = first;
        for (int i = 1; i < seqno; ++i) {
            wanted = fin.next_view();
            if (wanted == nullptr) {
                wanted = &no_line;
                break;
            }
        }
        std::string_view l(*wanted);
        std::size_t k = 0;
        while (k < l.size() && l[k] == ' ') ++k;
        std::size_t j = k;
        while (j < l.size() && l[j] != ' ' && l[j] != '\0' && l[j] != '\n') ++j;
        e.name = cut_name(l.substr(k, j - k), false);
        for (std::size_t i = j; i < l.size(); ++i) {
            char c = l[i];
            if (c == '\n' || c == '\0') break;
            if (c == '.' || c == '~') c = '-';
            if (c == '*') c = 'X';
            if (char r = chartab_lookup(chartab, c)) e.residues.push_back(r);
        }
        bool ended = true;
        while (const std::string* line = fin.next_view()) {
            if (blankline(*line)) {
                ended = false;
                break;
            }
        }
        if (ended) break;
    }
    return e;
}

} // namespace malvorn
