// The five alignment file layouts: Malvorn, GCG/MSF, PHYLIP, NBRF/PIR, GDE.
//
// Contents: alignment_line_width, conservation_line, malvorn_out, gcg_out, phylip_out,
// nbrf_out, gde_out.
#include "output/alignment_writers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "input/structure_masks.h"
#include "output/gcg_checksum.h"
#include "state/residue_codes.h"

namespace malvorn {

namespace {

// Turns the aligned store into text in five layouts that share one way of reading it. A writer
// maps a place in the output order to a store sequence, reads its residue codes column by column
// and prints a letter or the format's gap character. Two layouts interleave the sequences in
// blocks of 50 columns, one does so in blocks of the computed line width, and two write each
// sequence whole, wrapped to that width. Conservation is judged with group bit masks built at
// compile time, and structure and mask text is prepared before any of it is written.
constexpr int gcg_block = 50;    // columns per block in the GCG and PHYLIP formats
constexpr int column_group = 10; // a blank after every tenth column in those formats
constexpr int phylip_name_max = 10;
constexpr int max_line_width = 60; // Malvorn, PIR and GDE
constexpr int screen_width = 80;

// Converts an int index for container access. The value must not be negative, since it would turn
// into a huge index.
std::size_t slot(int i) {
    return static_cast<std::size_t>(i);
}

// Maps place k of the output order to a store number. Names, lengths and residues are indexed by
// the store number, not by k.
int seq_at(const SequenceStore& store, int k) {
    return store.output_index[slot(k)];
}

// The code of column col (from 1) of store sequence s, or -1 past its end.
int code_at(const SequenceStore& store, int s, int col) {
    if (col < 1 || col > store.seqlen_array[slot(s)]) return -1;
    const auto& seq = store.seq_array[slot(s)];
    // The recorded length and the stored data are checked separately, so a length beyond the data
    // cannot cause a read past its end. Column 1 is element 1; element 0 is not read.
    if (slot(col) >= seq.size()) return -1;
    // Going through unsigned char keeps codes above 127 positive, so that none is mistaken for the
    // -1 that means past the end.
    const int v = static_cast<unsigned char>(seq[slot(col)]);
    if (v == end_mark) return -1;
    return v;
}

// False for gap codes above max_aa and also for the -1 of an ended sequence, so callers need no
// separate test before looking up a letter or a group.
bool is_residue(int code) {
    return code >= 0 && code <= max_aa;
}

// The letter of a residue code; every other code is the format's gap character.
char letter(int code, char gap) {
    return is_residue(code) ? amino_acid_codes[slot(code)] : gap;
}

// The characters of store sequence s over columns fres..fres + len - 1, up to its end.
std::string sequence_text(const SequenceStore& store, int s, int fres, int len) {
    std::string text;
    for (int j = fres; j < fres + len; ++j) {
        const int code = code_at(store, s, j);
        // Only the end of the sequence stops the text. A gap inside it has a code of its own and
        // is written as '-', so the result is shorter than len only when the sequence ends early.
        if (code < 0) break;
        text.push_back(letter(code, '-'));
    }
    return text;
}

// A structure or mask string as written: gap codes as '-', columns fres..fres + len - 1 of
// the mask (column c is mask position c - 1); missing positions as '.'.
std::string mask_text(const std::string& mask, int fres, int len) {
    std::string text;
    for (int c = fres; c < fres + len; ++c) {
        const std::size_t p = slot(c - 1);
        const char v = p < mask.size() ? mask[p] : '.';
        text.push_back(is_gap_code(static_cast<unsigned char>(v)) ? '-' : v);
    }
    return text;
}

// The printable form of a profile's structure string over the alignment length.
std::string printable_structure(const Settings& settings, const std::string& structure, int len) {
    std::string shown = structure;
    // The copy has at least len characters before it is handed over to be filled in; the original
    // is passed beside it as the input.
    if (shown.size() < slot(len)) shown.resize(slot(len), '.');
    print_sec_struct_mask(settings, len, structure, shown);
    return shown;
}

// Lines written for a profile's structure and mask.
struct ProfileLines {
    // Each text is filled only when its flag is set, so test the flag before using the text.
    bool structure, mask;
    std::string structure_text, mask_text;
    // Points into the masks of the AlignmentSource, which must outlive this struct.
    const std::string* name;
};

// Gathers what one profile adds to the output. Any profile number other than 1 selects the second
// profile's data.
ProfileLines profile_lines(const AlignmentSource& src, int profile, int fres, int len) {
    const Settings& s = src.settings;
    const ProfileMasks& m = src.masks;
    const int penalties = profile == 1 ? m.struct_penalties1 : m.struct_penalties2;
    const bool use = profile == 1 ? s.use_ss1 : s.use_ss2;
    const std::string& ss = profile == 1 ? m.sec_struct_mask1 : m.sec_struct_mask2;
    const std::string& gm = profile == 1 ? m.gap_penalty_mask1 : m.gap_penalty_mask2;
    ProfileLines p{};
    p.name = profile == 1 ? &m.ss_name1 : &m.ss_name2;
    const int o = s.output_struct_penalties;
    // Option 0 writes the structure only, 1 the mask only, 2 both, and other values neither. The
    // structure also needs real secondary structure data, while the mask is written for any kind
    // of penalties except none.
    p.structure = (o == 0 || o == 2) && penalties == struct_secondary && use;
    p.mask = (o == 1 || o == 2) && penalties != struct_none && use;
    // The structure is made printable from column 1 up to the last column wanted, fres + len - 1,
    // because mask_text then cuts out the range by absolute column.
    if (p.structure)
        p.structure_text = mask_text(printable_structure(s, ss, fres + len - 1), fres, len);
    if (p.mask) p.mask_text = mask_text(gm, fres, len);
    return p;
}

// Writes `text` W characters per line, with a line feed after every W and after the last.
void write_wrapped(std::FILE* out, const std::string& text, int width) {
    // A width of at least 1 keeps the loop advancing. With width 60, a text of 130 characters
    // gives lines of 60, 60 and 10; an empty text writes nothing, not even a line feed.
    const std::size_t w = slot(std::max(width, 1));
    for (std::size_t p = 0; p < text.size(); p += w) {
        const std::size_t n = std::min(w, text.size() - p);
        std::fwrite(text.data() + p, 1, n, out);
        std::fputc('\n', out);
    }
}

// Per residue code, the conservation groups holding its letter: bit g for group g of res_cat1
// (strong) and of res_cat2 (weak).
struct GroupMasks {
    std::array<std::uint32_t, max_aa + 1> strong{}, weak{};
};
// Each group needs its own bit of a 32-bit mask; a longer table would need a wider type here and
// in groups_of.
static_assert(res_cat1.size() <= 32 && res_cat2.size() <= 32);
// Starting value for the intersections: with every bit set, the first residue's mask passes
// through unchanged.
constexpr std::uint32_t all_groups = ~std::uint32_t{0};

// Sets bit g when group g contains the letter. In res_cat2, S is in groups 0, 2, 3, 4, 5 and 6,
// which gives 1 + 4 + 8 + 16 + 32 + 64 = 125; a letter in no group gives 0.
template <std::size_t N>
constexpr std::uint32_t groups_of(char letter, const std::array<std::string_view, N>& cats) {
    std::uint32_t bits = 0;
    for (std::size_t g = 0; g < N; ++g)
        if (cats[g].find(letter) != std::string_view::npos) bits |= std::uint32_t{1} << g;
    return bits;
}

// Looks groups up by letter but stores them by residue code, so the masks follow the order of
// amino_acid_codes without further change.
constexpr GroupMasks make_group_masks() {
    GroupMasks m;
    for (std::size_t code = 0; code <= static_cast<std::size_t>(max_aa); ++code) {
        m.strong[code] = groups_of(amino_acid_codes[code], res_cat1);
        m.weak[code] = groups_of(amino_acid_codes[code], res_cat2);
    }
    return m;
}
constexpr GroupMasks group_masks = make_group_masks();

} // namespace

// ---------------------------------------------------------------------------------------------
// Line width and conservation
// ---------------------------------------------------------------------------------------------

int alignment_line_width(int max_names) {
    // With max_names 25, 55 columns remain and are cut to 50; with 10, 70 remain and the limit
    // makes them 60.
    int w = screen_width - max_names;
    w -= w % column_group;
    return std::min(w, max_line_width);
}

std::string conservation_line(const SequenceStore& store, bool dnaflag, int fseq, int lseq,
                              int first, int last) {
    // A group holds every sequence of a column when it is among the groups of each one's
    // residue: the column's groups are the intersection of its residues' groups (a gap or an
    // ended sequence is in none). Once the residues differ and no group is left, the rest of
    // the column cannot change its mark.
    const GroupMasks& groups = group_masks;
    std::string line;
    line.reserve(static_cast<std::size_t>(std::max(last - first + 1, 0)));
    for (int col = first; col <= last; ++col) {
        char mark = ' ';
        const int ref = code_at(store, fseq, col);
        // Sequence fseq is the reference: if it has a gap or has ended in this column, the mark
        // stays blank whatever the others hold.
        if (is_residue(ref)) {
            bool identical = true;
            // Nucleic acids are marked only when identical.
            std::uint32_t strong = dnaflag ? 0 : all_groups;
            std::uint32_t weak = strong;
            // The reference is included so that its own groups enter the intersection. For S, T
            // and A the strong group STA survives, giving ':'. For S and N the strong masks 1 and
            // 14 share nothing, but the weak masks 125 and 488 share 104, giving '.'.
            for (int s = fseq; s <= lseq; ++s) {
                const int code = code_at(store, s, col);
                identical = identical && code == ref;
                const bool residue = is_residue(code);
                strong &= residue ? groups.strong[slot(code)] : 0;
                weak &= residue ? groups.weak[slot(code)] : 0;
                if (!identical && strong == 0 && weak == 0) break;
            }
            // Identity must be tested first: identical nucleotides have empty masks, and a column
            // of C alone is in no strong group, yet both earn '*'.
            if (identical)
                mark = '*';
            else if (strong != 0)
                mark = ':';
            else if (weak != 0)
                mark = '.';
        }
        line.push_back(mark);
    }
    return line;
}

// ---------------------------------------------------------------------------------------------
// Malvorn
// ---------------------------------------------------------------------------------------------

void malvorn_out(const AlignmentSource& src, std::FILE* out, int fres, int len, int fseq,
                 int lseq) {
    const SequenceStore& store = src.store;
    const int max_names = store.max_names;
    const int width = alignment_line_width(max_names);
    std::fprintf(out, "MALVORN %s multiple sequence alignment\n\n",
                 src.settings.revision_level.c_str());

    // Both profiles are prepared once for the full range; the blocks below only cut pieces out of
    // these texts.
    const ProfileLines p1 = profile_lines(src, 1, fres, len);
    const ProfileLines p2 = profile_lines(src, 2, fres, len);
    // Indexed by store number and kept across blocks, so the number at a line's end is a running
    // total of residues without gaps.
    std::vector<int> seq_no(store.seq_array.size(), 0); // residues written so far
    std::string line;

    for (int pos = 1; pos <= len; pos += width) {
        const int ptr = std::min(pos + width - 1, len);
        // These are offsets into the profile texts, which already begin at column fres. Store
        // columns are absolute, so reads through code_at add fres - 1 instead.
        const std::size_t from = slot(pos - 1), count = slot(ptr - pos + 1);
        std::fprintf(out, "\n");
        for (const ProfileLines* p : {&p1, &p2}) {
            if (p->structure)
                std::fprintf(out, "!SS_%-*s  %s\n", max_names, p->name->c_str(),
                             p->structure_text.substr(from, count).c_str());
            if (p->mask)
                std::fprintf(out, "!GM_%-*s  %s\n", max_names, p->name->c_str(),
                             p->mask_text.substr(from, count).c_str());
        }
        for (int k = fseq; k <= lseq; ++k) {
            const int s = seq_at(store, k);
            // The line as "%-*s %s" of the name and the block, then " %d" and the line feed,
            // put together here and written at once.
            line.assign(store.names[slot(s)].c_str());
            // Name field and blank take max_names + 6 characters, the same as the "!SS_" and
            // "!GM_" prefixes with their padding, so all rows of a block line up. A longer name is
            // not cut.
            if (line.size() < slot(max_names + 5)) line.resize(slot(max_names + 5), ' ');
            line.push_back(' ');
            const std::size_t block_at = line.size();
            bool printed = false;
            for (int j = pos; j <= ptr; ++j) {
                const int code = code_at(store, s, j + fres - 1);
                if (code < 0) break;
                line.push_back(letter(code, '-'));
                if (is_residue(code)) {
                    ++seq_no[slot(s)];
                    printed = true;
                }
            }
            // A sequence that ended inside or before this block is filled with '-' to the full
            // block width, which also keeps the numbers in one column.
            line.resize(block_at + count, '-');
            // A block holding only gaps gets no number, even if the sequence had residues earlier.
            if (src.settings.cl_seq_numbers && printed) {
                char number[16];
                const int n = std::snprintf(number, sizeof number, " %d", seq_no[slot(s)]);
                // snprintf returns the length it wanted, or a negative value on error; the clamp
                // keeps the appended count within the buffer.
                line.append(number, slot(std::clamp(n, 0, static_cast<int>(sizeof number) - 1)));
            }
            line.push_back('\n');
            std::fwrite(line.data(), 1, line.size(), out);
        }
        const std::string cons = conservation_line(store, src.settings.dnaflag, fseq, lseq,
                                                   pos + fres - 1, ptr + fres - 1);
        // The indent equals the width of the name field, which puts each mark under its column.
        std::fprintf(out, "%*s%s\n", max_names + 6, "", cons.c_str());
    }
}

// ---------------------------------------------------------------------------------------------
// GCG/MSF
// ---------------------------------------------------------------------------------------------

void gcg_out(const AlignmentSource& src, std::FILE* out, int fres, int len, int fseq, int lseq) {
    const SequenceStore& store = src.store;
    std::vector<std::string> text(store.seq_array.size());
    std::vector<long> checks(store.seq_array.size(), 0);
    long grand_checksum = 0;
    // Texts and checksums are built first because the header prints the checksums ahead of the
    // sequences. The loop runs over the whole store, so the total covers sequences 1..nseqs and
    // not just fseq..lseq. Columns past a sequence's end become '.', which makes every text
    // exactly len characters long.
    for (int s = 1; s <= store.nseqs; ++s) {
        std::string& t = text[slot(s)];
        for (int j = fres; j < fres + len; ++j) t.push_back(letter(code_at(store, s, j), '.'));
        checks[slot(s)] = SeqGCGCheckSum(t);
        grand_checksum += checks[slot(s)];
    }
    // Reduces the sum of the single checksums to at most four digits.
    grand_checksum %= 10000;

    std::fprintf(out, "PileUp\n\n");
    std::fprintf(out, "\n\n   MSF:%5d  Type: ", len);
    std::fprintf(out, "%s", src.settings.dnaflag ? "N" : "P");
    std::fprintf(out, "    Check:%6ld   .. \n\n", grand_checksum);
    for (int k = fseq; k <= lseq; ++k) {
        const int s = seq_at(store, k);
        // Weights are stored from index 0 while sequences count from 1, hence s - 1.
        std::fprintf(out, " Name: %s oo  Len:%5d  Check:%6ld  Weight:  %.1f\n",
                     store.names[slot(s)].c_str(), len, checks[slot(s)],
                     static_cast<double>(store.seq_weight[slot(s - 1)]));
    }
    std::fprintf(out, "\n//\n");

    for (int pos1 = 1; pos1 <= len; pos1 += gcg_block) {
        const int pos2 = std::min(len, pos1 + gcg_block - 1);
        std::fprintf(out, "\n\n");
        for (int k = fseq; k <= lseq; ++k) {
            const int s = seq_at(store, k);
            std::fprintf(out, "\n%-*s ", store.max_names + 5, store.names[slot(s)].c_str());
            for (int j = pos1; j <= pos2; ++j) {
                // No end test is needed, as the texts were padded to len. The blank follows
                // columns 10, 20 and so on, counted over the whole alignment, not per block.
                std::fputc(text[slot(s)][slot(j - 1)], out);
                if (j % column_group == 0) std::fputc(' ', out);
            }
        }
    }
    std::fprintf(out, "\n\n");
}

// ---------------------------------------------------------------------------------------------
// PHYLIP
// ---------------------------------------------------------------------------------------------

void phylip_out(const AlignmentSource& src, std::FILE* out, int fres, int len, int fseq, int lseq) {
    const SequenceStore& store = src.store;
    std::vector<std::string> snames(store.seq_array.size());
    std::size_t longest = 0;
    for (int k = fseq; k <= lseq; ++k) {
        const int s = seq_at(store, k);
        longest = std::max(longest, store.names[slot(s)].size());
        snames[slot(s)] = store.names[slot(s)].substr(0, phylip_name_max);
    }
    // The names are compared only if at least one was cut. For example, "sequence_01" and
    // "sequence_02" both become "sequence_0", which brings the longer warning.
    if (longest > slot(phylip_name_max)) {
        bool ambiguous = false;
        // Compares every pair of cut names and stops both loops at the first match, since one is
        // enough to choose the warning.
        for (int a = fseq; a <= lseq && !ambiguous; ++a)
            for (int b = a + 1; b <= lseq; ++b)
                if (snames[slot(seq_at(store, a))] == snames[slot(seq_at(store, b))]) {
                    ambiguous = true;
                    break;
                }
        if (ambiguous)
            src.reporter.warning("Truncating sequence names to 10 characters for PHYLIP "
                                 "output.\nNames in the PHYLIP format file are NOT "
                                 "unambiguous.");
        else
            src.reporter.warning("Truncating sequence names to 10 characters for PHYLIP output.");
    }

    std::fprintf(out, "%6d %6d", store.nseqs, len);
    for (int pos1 = 1; pos1 <= len; pos1 += gcg_block) {
        const int pos2 = std::min(len, pos1 + gcg_block - 1);
        for (int k = fseq; k <= lseq; ++k) {
            const int s = seq_at(store, k);
            // Names appear in the first block only; later blocks start with blanks in place of the
            // name field, so rows are matched by their order.
            if (pos1 == 1)
                std::fprintf(out, "\n%-10s ", snames[slot(s)].c_str());
            else
                std::fprintf(out, "\n           ");
            for (int j = pos1; j <= pos2; ++j) {
                const int code = code_at(store, s, j + fres - 1);
                // An ended sequence leaves its row short here; unlike the GCG text it is not
                // padded.
                if (code < 0) break;
                std::fputc(letter(code, '-'), out);
                if (j % column_group == 0) std::fputc(' ', out);
            }
        }
        std::fprintf(out, "\n");
    }
}

// ---------------------------------------------------------------------------------------------
// NBRF/PIR
// ---------------------------------------------------------------------------------------------

void nbrf_out(const AlignmentSource& src, std::FILE* out, int fres, int len, int fseq, int lseq) {
    const SequenceStore& store = src.store;
    const int width = alignment_line_width(store.max_names);
    for (int k = fseq; k <= lseq; ++k) {
        const int s = seq_at(store, k);
        std::fprintf(out, "%s", src.settings.dnaflag ? ">DL;" : ">P1;");
        std::fprintf(out, "%s\n%s\n", store.names[slot(s)].c_str(), store.titles[slot(s)].c_str());
        // The sequence text ends with its own line feed, so the closing '*' stands on a line by
        // itself.
        write_wrapped(out, sequence_text(store, s, fres, len), width);
        std::fprintf(out, "*\n");
    }
}

// ---------------------------------------------------------------------------------------------
// GDE
// ---------------------------------------------------------------------------------------------

void gde_out(const AlignmentSource& src, std::FILE* out, int fres, int len, int fseq, int lseq) {
    const SequenceStore& store = src.store;
    const int width = alignment_line_width(store.max_names);
    for (int k = fseq; k <= lseq; ++k) {
        const int s = seq_at(store, k);
        // The mark goes through "%s" because a bare '%' would be read as the start of a
        // conversion.
        std::fprintf(out, "%s", src.settings.dnaflag ? "#" : "%");
        std::fprintf(out, "%s\n", store.names[slot(s)].c_str());
        std::string text = sequence_text(store, s, fres, len);
        // Only residue letters change; the structure and mask texts below keep their case. The
        // cast is needed because tolower is undefined for negative char values.
        if (src.settings.lowercase)
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        write_wrapped(out, text, width);
    }
    const ProfileLines p1 = profile_lines(src, 1, fres, len);
    const ProfileLines p2 = profile_lines(src, 2, fres, len);
    // Both structures come before both masks, so two loops are used, whereas the Malvorn layout
    // writes structure and mask together for each profile.
    for (const ProfileLines* p : {&p1, &p2})
        if (p->structure) {
            std::fprintf(out, "\"SS_%-*s\n", store.max_names, p->name->c_str());
            write_wrapped(out, p->structure_text, width);
        }
    for (const ProfileLines* p : {&p1, &p2})
        if (p->mask) {
            std::fprintf(out, "\"GM_%-*s\n", store.max_names, p->name->c_str());
            write_wrapped(out, p->mask_text, width);
        }
}

} // namespace malvorn
