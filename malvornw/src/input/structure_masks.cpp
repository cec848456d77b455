// Secondary-structure strings and gap-penalty masks carried by profile files.
//
// Contents: the question to the user, the four readers, the feature and mask lines, the
// derived gap-penalty mask and the display form.
#include "input/structure_masks.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "input/entry_readers.h"
#include "state/text_utils.h"

namespace malvorn {

namespace {

// Finds secondary-structure strings and gap-penalty masks in profile files and derives penalties
// and a display form from a structure. Each of the four readers rewinds the file, looks for a
// string in its format, asks accept_string about it, and on acceptance resets the target with
// start_structure or start_mask before filling columns. struct_penalties records which kind is in
// use. The Malvorn and GDE readers stop looking after one accepted string, while the EMBL and RSF
// readers go on to later entries, where another accepted string starts afresh.
// calc_gap_penalty_mask and print_sec_struct_mask both rest on scan_structure.
constexpr const char* ss_title = "Found secondary structure in alignment file: ";
constexpr const char* mask_title = "Found gap penalty mask in alignment file: ";
constexpr const char* use_question = "Use it to set local gap penalties ";
constexpr char no_structure = '.';
constexpr char default_mask = '1';
// GDE structure names hold 3 characters fewer than sequence names ("SS_" / "GM_").
constexpr std::size_t gde_ss_name_max = max_name_length - 3;

bool is_space(char c) {
    // The cast matters for bytes of 128 and more: where char is signed they would be negative,
    // which std::isspace does not accept.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// A negative length counts as 0; a plain cast would turn it into a huge size.
std::size_t ulen(int len) {
    return len < 0 ? 0 : static_cast<std::size_t>(len);
}

// Asks whether to use a string found in the file; without `interactive` the answer is yes.
bool accept_string(const MaskInput& input, const char* title, const std::string& name) {
    if (!input.settings.interactive) return true;
    std::string question = std::string(title) + name;
    // Any answer other than 'n' counts as yes.
    return input.reporter.prompt_for_yes_no(question, use_question) != 'n';
}

// Starts a structure string: struct_penalties 1, the structure all '.' over len columns.
void start_structure(ProfileMasks& m, int len, const std::string& name) {
    m.struct_penalties = struct_secondary;
    // The string only grows, and only the first len columns are reset, so the terminating NUL that
    // read_masks placed at column len stays.
    if (m.sec_struct_mask.size() < ulen(len)) m.sec_struct_mask.resize(ulen(len));
    std::fill_n(m.sec_struct_mask.begin(), ulen(len), no_structure);
    m.ss_name = name;
}

// Starts a gap-penalty mask: struct_penalties 2, the mask all '1' over len columns.
void start_mask(ProfileMasks& m, int len, const std::string& name) {
    m.struct_penalties = struct_gap_mask;
    if (m.gap_penalty_mask.size() < ulen(len)) m.gap_penalty_mask.resize(ulen(len));
    std::fill_n(m.gap_penalty_mask.begin(), ulen(len), default_mask);
    m.ss_name = name;
}

// The words of a text split at white space (at most `n`).
std::vector<std::string> words(std::string_view text, std::size_t n) {
    std::vector<std::string> w;
    std::size_t p = 0;
    while (w.size() < n) {
        while (p < text.size() && is_space(text[p])) ++p;
        // A NUL ends the text just as its real end does, so words behind it are not seen.
        if (p >= text.size() || text[p] == '\0') break;
        std::size_t q = p;
        while (q < text.size() && !is_space(text[q]) && text[q] != '\0') ++q;
        w.emplace_back(text.substr(p, q - p));
        p = q;
    }
    return w;
}

// Reads a whole decimal number (as %d would) from the start of `text`; advances past it.
bool read_int(std::string_view& text, long& value) {
    std::size_t p = 0;
    while (p < text.size() && is_space(text[p])) ++p;
    std::size_t q = p;
    if (q < text.size() && (text[q] == '+' || text[q] == '-')) ++q;
    const std::size_t digits = q;
    // At most 9 digits are taken, so the value fits a 32-bit long and std::stol cannot overflow.
    // Further digits stay in the text: "1234567890" gives 123456789 and leaves "0".
    while (q < text.size() && std::isdigit(static_cast<unsigned char>(text[q])) && q - digits < 9)
        ++q;
    // Without digits the text is left unadvanced, so a failed read consumes nothing.
    if (q == digits) return false;
    value = std::stol(std::string(text.substr(p, q - p)));
    text.remove_prefix(q);
    return true;
}

bool read_word(std::string_view& text, std::string& word) {
    auto w = words(text, 1);
    if (w.empty()) return false;
    // Only white space can precede the first word, so the first match of find is the word itself,
    // and cutting behind it leaves the text ready for the next read.
    auto at = text.find(w[0]);
    text.remove_prefix(at + w[0].size());
    word = w[0];
    return true;
}

// Draws one helix or strand over first..last (from 1), both below len.
void draw_feature(std::string& mask, const std::string& kind, long first, long last, int len) {
    // Positions count from 1, and a feature reaching position len or beyond is dropped whole
    // rather than clipped.
    if (first < 1 || last < 1 || first >= len || last >= len) return;
    char inner, ends;
    if (kind == "HELIX") {
        inner = 'A';
        ends = '$';
    } else if (kind == "STRAND") {
        inner = 'B';
        ends = '%';
    } else {
        return;
    }
    if (mask.size() < ulen(len)) mask.resize(ulen(len));
    const auto f = static_cast<std::size_t>(first), l = static_cast<std::size_t>(last);
    // The end marks sit on the first and last column of the element itself: HELIX 3 to 6 turns
    // "........" into "..$AA$..". A feature of one position becomes a single end mark.
    mask[f - 1] = ends;
    for (std::size_t i = f; i + 1 < l; ++i) mask[i] = inner;
    mask[l - 1] = ends;
}

// Copies the non-blank characters of `part` into `dest` from column `from`, up to len.
void append_nonblank(std::string& dest, std::size_t& from, std::string_view part, int len) {
    for (char c : part) {
        // `from` belongs to the caller and keeps advancing across calls, so the pieces of
        // successive blocks join up. dest must already hold len characters, since the columns are
        // assigned and not appended.
        if (from >= ulen(len)) break;
        if (c == '\n' || c == '\0') break;
        if (!is_space(c)) dest[from++] = c;
    }
}

bool is_helix(char c) {
    return lower(c) == 'a' || c == '$';
}
bool is_strand(char c) {
    return lower(c) == 'b' || c == '%';
}

// One pass of the helix/strand scan over the structure string. `outer` adds the end columns
// outside each element (the gap-penalty derivation does, the display form does not).
struct ElementKind {
    bool (*member)(char);
    char end_mark;   // '$' or '%'
    char end_zone;   // 'a' or 'b'
    char closing;    // 'A' or 'B'
    int minus, plus; // end columns inside, outside
};

// Walks s from left to right and writes each element into w with its end zones marked in lower
// case. w must hold at least len characters; columns outside the elements and their zones are not
// written, so the caller decides what they contain. With minus and plus both 1 and `outer` set,
// "..$AAAA$.." gives 'a' at indexes 1 and 2, 'A' at 3 to 6, and 'a' at 7 and 8.
void scan_structure(std::string_view s, int len, std::string& w, const ElementKind& helix,
                    const ElementKind& strand, bool outer) {
    // A structure shorter than len is scanned only as far as it goes, so S is not read past its
    // end.
    const int n = std::min<int>(len, static_cast<int>(s.size()));
    auto S = [&](int i) { return s[static_cast<std::size_t>(i)]; };
    auto W = [&](int i) -> char& { return w[static_cast<std::size_t>(i)]; };
    int i = 0;
    while (i < n) {
        const ElementKind* k = helix.member(S(i))    ? &helix
                               : strand.member(S(i)) ? &strand
                                                     : nullptr;
        if (k == nullptr) {
            ++i;
            continue;
        }
        // The zone in front is written only where no earlier element or zone has left its letter,
        // so two close elements do not erase each other's columns here.
        if (outer)
            for (int j = -k->plus; j < 0; ++j)
                if (i + j >= 0 && lower(W(i + j)) != 'a' && lower(W(i + j)) != 'b')
                    W(i + j) = k->end_zone;
        // The opening columns, the opening end mark among them, become the end zone. The loop
        // stops early when the element is shorter than `minus`.
        int j = 0;
        for (; j < k->minus; ++j) {
            if (i + j >= n || !k->member(S(i + j))) break;
            W(i + j) = k->end_zone;
        }
        i += j;
        while (i < n && k->member(S(i))) {
            // The closing mark first gets the inner letter and ends the element, so that an
            // element following directly is scanned as a new one. The loop below may then turn
            // that column into end zone.
            if (S(i) == k->end_mark) {
                W(i) = k->closing;
                ++i;
                break;
            }
            W(i) = S(i);
            ++i;
        }
        // This goes backwards from the column after the element, and the member test keeps the
        // zone from spilling over columns that are not of this kind.
        for (j = 0; j < k->minus; ++j)
            if (i - j - 1 >= 0 && k->member(S(i - j - 1))) W(i - j - 1) = k->end_zone;
        // i is not moved past this outer zone, so an element that begins inside it is still met
        // and overwrites the zone with its own letters.
        if (outer)
            for (j = 0; j < k->plus; ++j) {
                if (i + j >= n) break;
                W(i + j) = k->end_zone;
            }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Feature and mask lines
// ---------------------------------------------------------------------------------------------

void get_swiss_feature(std::string& sec_struct_mask, std::string_view text, int len) {
    std::string kind;
    long first = 0, last = 0;
    // The line mark is already cut off, so the text reads like "HELIX 3 6". A line lacking one of
    // the three parts changes nothing.
    if (!read_word(text, kind) || !read_int(text, first) || !read_int(text, last)) return;
    draw_feature(sec_struct_mask, kind, first, last, len);
}

void get_rsf_feature(std::string& sec_struct_mask, std::string_view text, int len) {
    long first = 0, last = 0, number = 0;
    std::string w1, w2, kind;
    // Expects two positions, a third number, two words and then the kind, as in "3 6 1 x y HELIX".
    // The third number and the two words are read only to reach the kind.
    if (!read_int(text, first) || !read_int(text, last) || !read_int(text, number) ||
        !read_word(text, w1) || !read_word(text, w2) || !read_word(text, kind))
        return;
    draw_feature(sec_struct_mask, kind, first, last, len);
}

void get_swiss_mask(std::string& gap_penalty_mask, std::string_view text, int len) {
    long value = 0, first = 0, last = 0;
    if (!read_int(text, value) || !read_int(text, first) || !read_int(text, last)) return;
    // The penalty is stored as one character, so only 1 to 9 is taken. "4 2 5" writes '4' into
    // indexes 1 to 4, which are positions 2 to 5.
    if (value < 1 || value > 9) return;
    if (first < 1 || last < 1 || first >= len || last >= len) return;
    if (gap_penalty_mask.size() < ulen(len)) gap_penalty_mask.resize(ulen(len));
    for (long i = first - 1; i < last; ++i)
        gap_penalty_mask[static_cast<std::size_t>(i)] = static_cast<char>('0' + value);
}

// ---------------------------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------------------------

void get_malvorn_ss(LineReader& fin, const MaskInput& input, int len) {
    // Works in two stages: the first block decides which string is used, and each later block
    // supplies the next piece of that same string. Reaching the end of the file is the normal way
    // out and keeps what has been gathered.
    ProfileMasks& m = input.masks;
    fin.rewind();
    std::string line;
    if (!fin.next_whole(line) || !fin.next_whole(line)) return; // the header and the line after it
    do {
        if (!fin.next_whole(line)) return;
    } while (blankline(line));

    // The string lines of the first block.
    int k = -1;     // number of the string line in use, from 0
    int index = -1; // number of the last "!SS"/"!GM" line met
    bool structure = false;
    std::size_t stored = 0;
    while (linetype(line, "!")) {
        const bool ss = linetype(line, "!SS"), gm = linetype(line, "!GM");
        if (ss || gm) {
            ++index;
            // Cutting 4 characters removes the code and the character after it; std::min keeps
            // substr from throwing on a shorter line. What remains is split into the name and this
            // block's columns.
            auto w = words(std::string_view(line).substr(std::min<std::size_t>(4, line.size())), 2);
            std::string name = cut_name(w.empty() ? std::string() : w[0], false);
            const std::string part = w.size() > 1 ? w[1] : std::string();
            if (accept_string(input, ss ? ss_title : mask_title, name)) {
                if (ss) {
                    start_structure(m, len, name);
                    if (m.gap_penalty_mask.size() < ulen(len)) m.gap_penalty_mask.resize(ulen(len));
                    // The penalty mask is filled with '.' as well, so it carries no penalty digits
                    // while a structure is in use.
                    std::fill_n(m.gap_penalty_mask.begin(), ulen(len), no_structure);
                    append_nonblank(m.sec_struct_mask, stored, part, len);
                } else {
                    start_mask(m, len, name);
                    append_nonblank(m.gap_penalty_mask, stored, part, len);
                }
                // k fixes the string's place for the later blocks. If the first string is declined
                // and the second accepted, k is 1 and one '!' line is passed over in each later
                // block.
                k = index;
                structure = ss;
                break;
            }
        }
        if (!fin.next_whole(line)) return;
    }
    // No string was found or all were declined, and struct_penalties keeps the value it had on
    // entry.
    if (k < 0) return;

    std::string& dest = structure ? m.sec_struct_mask : m.gap_penalty_mask;
    const char* code = structure ? "!SS" : "!GM";
    for (;;) {
        // Pass over the rest of this block: "!" lines, sequence lines, then blank lines.
        do {
            if (!fin.next_whole(line)) return;
        } while (linetype(line, "!"));
        // Sequence lines begin with their name in the first column, so the first line that starts
        // with white space ends them.
        while (!line.empty() && !is_space(line[0])) {
            if (!fin.next_whole(line)) return;
        }
        while (blankline(line)) {
            if (!fin.next_whole(line)) return;
        }
        // The next block: k "!" lines, then this string's line.
        bool good = true;
        for (int i = 0; i < k; ++i) {
            if (!linetype(line, "!")) {
                good = false;
                break;
            }
            if (!fin.next_whole(line)) return;
        }
        // Later blocks must repeat the strings in the order of the first block. If the expected
        // code is not at its place, the columns cannot be matched up, so the string is switched
        // off through struct_penalties although the columns gathered so far stay in the mask.
        if (!good || !linetype(line, code)) {
            input.reporter.error(structure ? "bad secondary structure format"
                                           : "bad gap penalty mask format");
            m.struct_penalties = struct_none;
            return;
        }
        auto w = words(std::string_view(line).substr(std::min<std::size_t>(4, line.size())), 2);
        // `stored` continues from the previous block: after a first block of 60 columns this piece
        // starts at index 60. A line with a name but no columns adds nothing.
        if (w.size() > 1) append_nonblank(dest, stored, w[1], len);
    }
}

void get_embl_ss(LineReader& fin, const MaskInput& input, int len) {
    ProfileMasks& m = input.masks;
    fin.rewind();
    std::string line;
    for (;;) {
        // `line` is empty at first, so the first pass reads from the top. On later passes this
        // moves on to the next entry.
        while (!linetype(line, "ID"))
            if (!fin.next_whole(line)) return;
        const std::string name = name_after_column5(line);
        bool accepted = false;
        bool have_line = false; // the line that ended a run waits to be looked at for "SQ"
        // Searches one entry until a string is accepted or "SQ" opens its sequence, so residue
        // lines are not examined for feature marks.
        while (!accepted) {
            if (have_line) {
                have_line = false;
                if (linetype(line, "SQ")) break;
            }
            if (!fin.next_whole(line)) return;
            if (linetype(line, "SQ")) break;
            const bool ft = linetype(line, "FT");
            const bool gm = linetype(line, "GM");
            std::string kind;
            if (ft) {
                auto w = words(std::string_view(line).substr(2), 1);
                kind = w.empty() ? std::string() : w[0];
            }
            // Only a helix or strand line opens a run and raises the question; other feature lines
            // in front of it are passed over.
            if (ft && (kind == "HELIX" || kind == "STRAND")) {
                const bool use = accept_string(input, ss_title, name);
                if (use) start_structure(m, len, name);
                // The whole run of "FT" lines is consumed even when the answer was no, so the user
                // is asked once per run and not once per line. Other feature kinds within the run
                // are ignored by draw_feature.
                do {
                    if (use)
                        get_swiss_feature(m.sec_struct_mask, std::string_view(line).substr(2), len);
                    if (!fin.next_whole(line)) return;
                } while (linetype(line, "FT"));
                accepted = use;
                have_line = true;
            } else if (gm) {
                const bool use = accept_string(input, mask_title, name);
                if (use) start_mask(m, len, name);
                // Same scheme as for "FT": several "GM" lines can each set a range, and where
                // ranges overlap the later line wins.
                do {
                    if (use)
                        get_swiss_mask(m.gap_penalty_mask, std::string_view(line).substr(2), len);
                    if (!fin.next_whole(line)) return;
                } while (linetype(line, "GM"));
                accepted = use;
                have_line = true;
            }
        }
    }
}

void get_rsf_ss(LineReader& fin, const MaskInput& input, int len) {
    ProfileMasks& m = input.masks;
    fin.rewind();
    std::string line;
    for (;;) {
        // Entries begin after the header line ending in "..", so a brace in the header is not
        // mistaken for an entry. A file without such a line yields no structure.
        if (!fin.next_whole(line)) return;
        auto lf = line.find('\n');
        std::string_view b = std::string_view(line).substr(0, lf);
        if (b.size() >= 2 && b.substr(b.size() - 2) == "..") break;
    }
    for (;;) {
        while (!linetype(line, "{"))
            if (!fin.next_whole(line)) return;
        while (!keyword(line, "name"))
            if (!fin.next_whole(line)) return;
        const std::string name = name_after_column5(line);
        while (!keyword(line, "sequence")) {
            if (!fin.next_whole(line)) return;
            if (!keyword(line, "feature")) continue;
            const bool use = accept_string(input, ss_title, name);
            if (use) start_structure(m, len, name);
            // Runs up to the "sequence" line, which also ends the enclosing loop, so the question
            // is asked at most once per entry. Lines between features that carry another keyword
            // are skipped by the test inside.
            do {
                if (use && keyword(line, "feature"))
                    get_rsf_feature(
                        m.sec_struct_mask,
                        std::string_view(line).substr(std::min<std::size_t>(7, line.size())), len);
                if (!fin.next_whole(line)) return;
            } while (!keyword(line, "sequence"));
        }
    }
}

void get_gde_ss(LineReader& fin, const MaskInput& input, int len) {
    ProfileMasks& m = input.masks;
    fin.rewind();
    std::string line;
    bool have_line = false; // a line that ended a string is looked at again
    for (;;) {
        if (!have_line || !linetype(line, "\"")) {
            do {
                if (!fin.next_whole(line)) return;
            } while (!linetype(line, "\""));
        }
        have_line = false;
        // The line begins with a quote, so position 1 is at most its size and compare cannot
        // throw, even for a line holding nothing else.
        const bool ss = line.compare(1, 3, "SS_") == 0;
        const bool gm = line.compare(1, 3, "GM_") == 0;
        // Other quoted entries carry no mask and are passed over.
        if (!ss && !gm) continue;
        std::string name;
        // The name starts behind the quote and the 3-character prefix and ends at '(' or the line
        // end: "\"SS_abc(" gives "abc".
        for (std::size_t i = 4; i < line.size() && name.size() < gde_ss_name_max; ++i) {
            const char c = line[i];
            if (c == '(' || c == '\n' || c == '\0') break;
            name.push_back(c);
        }
        name = cut_name(name, false);
        if (!accept_string(input, ss ? ss_title : mask_title, name)) continue;
        if (ss)
            start_structure(m, len, name);
        else
            start_mask(m, len, name);
        std::string& dest = ss ? m.sec_struct_mask : m.gap_penalty_mask;
        std::size_t stored = 0;
        while (stored < ulen(len)) {
            if (!fin.next_whole(line)) return;
            // A line that opens another entry ends the string early; the remaining columns keep
            // the fill from start_structure or start_mask.
            if (linetype(line, "%") || linetype(line, "#") || linetype(line, "\"")) break;
            for (char c : line) {
                if (c == '\n' || c == '\0' || stored >= ulen(len)) break;
                // Characters are taken as they stand, blanks included, so a blank occupies a
                // column here, unlike in append_nonblank.
                dest[stored++] = c;
            }
        }
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Derived forms
// ---------------------------------------------------------------------------------------------

void calc_gap_penalty_mask(const Settings& settings, int len, std::string_view structure,
                           std::string& gap_mask) {
    // Columns that scan_structure leaves alone stay NUL and reach the default case below, which
    // gives them the loop penalty.
    std::string w(ulen(len), '\0');
    const ElementKind helix{
        is_helix, '$', 'a', 'A', settings.helix_end_minus, settings.helix_end_plus};
    const ElementKind strand{
        is_strand, '%', 'b', 'B', settings.strand_end_minus, settings.strand_end_plus};
    scan_structure(structure, len, w, helix, strand, true);
    if (gap_mask.size() < ulen(len)) gap_mask.resize(ulen(len));
    for (std::size_t i = 0; i < ulen(len); ++i) {
        int penalty;
        // Capitals mark the inside of an element and lower case its end zones. Since
        // scan_structure copies inner letters as they are, a lower-case 'a' or 'b' in the
        // structure itself also gets the end penalty.
        switch (w[i]) {
        case 'A':
            penalty = settings.helix_penalty;
            break;
        case 'a':
            penalty = settings.helix_end_penalty;
            break;
        case 'B':
            penalty = settings.strand_penalty;
            break;
        case 'b':
            penalty = settings.strand_end_penalty;
            break;
        default:
            penalty = settings.loop_penalty;
            break;
        }
        // Each column holds one character, so a penalty of 4 becomes '4'; values from 0 to 9 give
        // a digit.
        gap_mask[i] = static_cast<char>('0' + penalty);
    }
}

void print_sec_struct_mask(const Settings& settings, int len, std::string_view structure,
                           std::string& out) {
    // Only growth is handled here. Columns outside the elements keep what `out` held before the
    // call, and newly added ones are NUL.
    if (out.size() < ulen(len)) out.resize(ulen(len));
    const ElementKind helix{is_helix, '$', 'a', 'A', settings.helix_end_minus, 0};
    const ElementKind strand{is_strand, '%', 'b', 'B', settings.strand_end_minus, 0};
    // With `outer` false the end zones stay within each element, so the display does not widen a
    // helix or strand.
    scan_structure(structure, len, out, helix, strand, false);
}

} // namespace malvorn
