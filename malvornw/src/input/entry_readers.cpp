// Reading one entry of a sequence file: name, title and residue text.
//
// Contents: cut_name, name_after_column5, get_seq (EMBL/Swiss-Prot, PIR, Pearson, GDE, RSF),
// get_malvorn_seq, get_msf_seq.
#include "input/entry_readers.h"

#include <cctype>

#include "input/sequence_formats.h"
#include "state/sequence_store.h"
#include "state/text_utils.h"

namespace malvorn {

namespace {

// Reads the next line into `line`; at the end of the file the line becomes empty, so that a
// line already used can never start a further entry.
bool next_line(LineReader& fin, std::string& line) {
    if (fin.next(line)) return true;
    line.clear();
    return false;
}

// Reads until the current line satisfies `starts`; false at the end of the file. Only the
// start of a line counts: the later parts of a line longer than a read never begin an entry.
template <typename Test> bool advance_to(LineReader& fin, std::string& line, Test starts) {
    while (!(fin.at_line_start() && starts(line)))
        if (!next_line(fin, line)) return false;
    return true;
}

// Reads until a line of the given type (see linetype) starts; false at the end of the file.
bool advance_to_type(LineReader& fin, std::string& line, std::string_view type) {
    return advance_to(fin, line, [type](const std::string& l) { return linetype(l, type); });
}

// Reads the next line of a header (a title, a mark line) and passes over what a read could
// not hold, so that the rest of a long header line is never taken as residues.
bool next_header_line(LineReader& fin, std::string& line) {
    const bool got = next_line(fin, line);
    fin.skip_rest();
    return got;
}

// Appends the residues of `text` (up to its line feed or a NUL byte, or `stop` when given)
// through the residue table. Returns true when `stop` was met.
bool take_residues(std::string_view text, const Chartab& table, std::string& residues,
                   char stop = '\n') {
    for (char c : text) {
        if (c == '\n' || c == '\0') return false;
        if (c == stop) return true;
        if (char r = chartab_lookup(table, c)) residues.push_back(r);
    }
    return false;
}

// Takes the residues of the following lines up to `stop`; the line holding it stays current.
void take_residues_to(LineReader& fin, std::string& line, const Chartab& table,
                      std::string& residues, char stop) {
    while (next_line(fin, line))
        if (take_residues(line, table, residues, stop)) break;
}

// The name on a '>' header line: blanks skipped from index `from`, then cut_name; the rest of
// a header longer than one read is passed over.
std::string header_name(LineReader& fin, std::string_view line, std::size_t from,
                        bool cut_at_blank) {
    std::size_t i = std::min(from, line.size());
    while (i < line.size() && line[i] == ' ') ++i;
    std::string name = cut_name(line.substr(i), cut_at_blank);
    fin.skip_rest();
    return name;
}

bool ends_with_two_dots(std::string_view line) {
    auto lf = line.find('\n');
    auto b = lf == std::string_view::npos ? line : line.substr(0, lf);
    return b.size() >= 2 && b.substr(b.size() - 2) == "..";
}

std::optional<SeqEntry> get_embl(LineReader& fin, std::string& line, const Chartab& table) {
    if (!advance_to_type(fin, line, "ID")) return std::nullopt;
    SeqEntry e;
    e.name = name_after_column5(line);
    fin.skip_rest();
    if (!advance_to_type(fin, line, "SQ")) return std::nullopt;
    fin.skip_rest();
    while (next_line(fin, line)) {
        if (fin.at_line_start() && blankline(line) && !e.residues.empty()) break;
        if (!fin.continues() && ends_with_two_dots(line)) continue;
        if (take_residues(line, table, e.residues, '/')) break;
    }
    return e;
}

std::optional<SeqEntry> get_pir(LineReader& fin, std::string& line, const Chartab& table) {
    if (!advance_to_type(fin, line, ">")) return std::nullopt;
    SeqEntry e;
    e.name = header_name(fin, line, 4, false);
    if (next_header_line(fin, line)) {
        std::string_view t(line);
        t = t.substr(0, max_title_length);
        if (!t.empty() && t.back() == '\n') t.remove_suffix(1);
        e.title = std::string(t);
    }
    take_residues_to(fin, line, table, e.residues, '*');
    return e;
}

std::optional<SeqEntry> get_pearson(LineReader& fin, std::string& line, const Chartab& table) {
    if (!advance_to_type(fin, line, ">")) return std::nullopt;
    SeqEntry e;
    e.name = header_name(fin, line, 1, true);
    take_residues_to(fin, line, table, e.residues, '>');
    return e;
}

std::optional<SeqEntry> get_gde(LineReader& fin, std::string& line, const Chartab& table,
                                bool dnaflag) {
    const char* mark = dnaflag ? "#" : "%";
    if (!advance_to_type(fin, line, mark)) return std::nullopt;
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
    fin.skip_rest();
    while (next_line(fin, line)) {
        if (fin.at_line_start() &&
            (linetype(line, "%") || linetype(line, "#") || linetype(line, "\"")))
            break;
        take_residues(line, table, e.residues);
    }
    return e;
}

std::optional<SeqEntry> get_rsf(LineReader& fin, std::string& line, const Chartab& table) {
    if (!advance_to_type(fin, line, "{")) return std::nullopt;
    if (!advance_to(fin, line, [](const std::string& l) { return keyword(l, "name"); }))
        return std::nullopt;
    SeqEntry e;
    e.name = name_after_column5(line);
    fin.skip_rest();
    if (!advance_to(fin, line, [](const std::string& l) { return keyword(l, "sequence"); }))
        return std::nullopt;
    fin.skip_rest();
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
            if (char r = chartab_lookup(table, c)) e.residues.push_back(r);
        }
        if (closed) break;
    }
    return e;
}

// The line of sequence `seqno` in the block that starts with `first`; the end of the file
// leaves an empty one.
const std::string& block_line(LineReader& fin, std::string& joined, const std::string& first,
                              int seqno) {
    static const std::string no_line;
    const std::string* wanted = &first;
    for (int i = 1; i < seqno; ++i) {
        wanted = fin.next_whole_view(joined);
        if (wanted == nullptr) return no_line;
    }
    return *wanted;
}

// Passes over the rest of a block up to the blank line that ends it. False when the file ends
// first: there is no further block.
template <typename Blank> bool to_next_block(LineReader& fin, std::string& joined, Blank blank) {
    while (const std::string* line = fin.next_whole_view(joined))
        if (blank(*line)) return true;
    return false;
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

std::optional<SeqEntry> get_seq(LineReader& fin, std::string& line, const Chartab& table,
                                int format, bool dnaflag) {
    switch (format) {
    case format_embl_swiss:
        return get_embl(fin, line, table);
    case format_pir:
        return get_pir(fin, line, table);
    case format_pearson:
        return get_pearson(fin, line, table);
    case format_gde:
        return get_gde(fin, line, table, dnaflag);
    case format_rsf:
        return get_rsf(fin, line, table);
    default:
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------------------------
// Block readers (Malvorn, GCG/MSF)
// ---------------------------------------------------------------------------------------------

std::optional<SeqEntry> get_malvorn_seq(LineReader& fin, const Chartab& table, int seqno) {
    fin.rewind();
    std::string joined;
    if (fin.next_whole_view(joined) == nullptr) return std::nullopt; // the header
    auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::optional<SeqEntry> e;
    while (const std::string* first = fin.next_whole_view(joined)) {
        if (malvorn_blankline(*first)) continue;
        if (!e) e.emplace();
        std::string_view l(block_line(fin, joined, *first, seqno));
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
            if (char r = chartab_lookup(table, c)) e->residues.push_back(r);
        }
        if (!to_next_block(fin, joined, malvorn_blankline)) break;
    }
    return e;
}

std::optional<SeqEntry> get_msf_seq(LineReader& fin, const Chartab& table, int seqno) {
    fin.rewind();
    std::string joined;
    for (;;) {
        const std::string* line = fin.next_whole_view(joined);
        if (line == nullptr) return std::nullopt;
        if (linetype(*line, "//")) break;
    }
    SeqEntry e;
    while (const std::string* first = fin.next_whole_view(joined)) {
        if (blankline(*first)) continue;
        std::string_view l(block_line(fin, joined, *first, seqno));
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
            if (char r = chartab_lookup(table, c)) e.residues.push_back(r);
        }
        if (!to_next_block(fin, joined, blankline)) break;
    }
    return e;
}

} // namespace malvorn
