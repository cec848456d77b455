// Deciding the format of a sequence file and counting its entries.
//
// Contents: malvorn_blankline, check_infile, the four counting routines.
#include "input/format_detection.h"

#include <cctype>
#include <string>

#include "input/sequence_formats.h"
#include "state/text_utils.h"

namespace malvorn {

namespace {

// The line without its line feed.
std::string_view body(std::string_view line) {
    auto lf = line.find('\n');
    return lf == std::string_view::npos ? line : line.substr(0, lf);
}

// The text of a line up to its line feed ends in "..".
bool ends_with_two_dots(std::string_view line) {
    auto b = body(line);
    return b.size() >= 2 && b.substr(b.size() - 2) == "..";
}

bool contains_before_line_feed(std::string_view line, char c) {
    return body(line).find(c) != std::string_view::npos;
}

bool is_letter_digit_or_punct(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 128 && (std::isalnum(u) != 0 || std::ispunct(u) != 0);
}

// Counting step of check_infile for the formats whose count is the number of lines that begin
// with a mark (the later parts of a line longer than a read are not line starts).
int count_marked_lines(LineReader& fin, std::string_view mark, int count) {
    std::string line;
    while (fin.next(line))
        if (fin.at_line_start() && linetype(line, mark)) ++count;
    return count;
}

// The lines of a block from the current position: every line adds 1 until a separator line
// (`separator`), at which the count is returned; 0 when the file ends first.
template <typename Separator>
int count_block_lines(LineReader& fin, int count, Separator separator) {
    std::string line;
    while (fin.next_whole(line)) {
        if (separator(line)) return count;
        ++count;
    }
    return 0; // the file ended inside the first block
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Separator lines
// ---------------------------------------------------------------------------------------------

bool malvorn_blankline(std::string_view line) {
    if (!line.empty() && line[0] == '!') return true;
    return blankline(line);
}

// ---------------------------------------------------------------------------------------------
// Counting
// ---------------------------------------------------------------------------------------------

int count_pir_seqs(LineReader& fin, Reporter& reporter) {
    std::string line;
    bool seq_ok = false;
    bool at_header = false;
    while (fin.next(line)) {
        if (linetype(line, ">")) {
            at_header = true;
            break;
        }
        if (contains_before_line_feed(line, '*')) seq_ok = true;
    }
    if (!seq_ok) {
        reporter.error("PIR format sequence end marker '*'\nmissing for one or more sequences.");
        return 0;
    }
    int nseqs = 1;
    while (at_header) {
        // `line` begins with '>': read the entry up to its '*'.
        at_header = false;
        while (fin.next(line)) {
            if (linetype(line, ">")) {
                reporter.error(
                    "PIR format sequence end marker '*' missing for one or more sequences.");
                return 0;
            }
            if (contains_before_line_feed(line, '*')) {
                ++nseqs;
                break;
            }
        }
        // Look for the next entry's header.
        while (fin.next(line)) {
            if (linetype(line, ">")) {
                at_header = true;
                break;
            }
        }
    }
    return nseqs;
}

int count_malvorn_seqs(LineReader& fin) {
    std::string line;
    bool got = false;
    while (fin.next_whole(line)) {
        if (!malvorn_blankline(line)) {
            got = true;
            break;
        }
    }
    if (!got) return 0;
    return count_block_lines(fin, 1, malvorn_blankline);
}

int count_msf_seqs(LineReader& fin) {
    std::string line;
    bool found = false;
    while (fin.next_whole(line)) {
        if (linetype(line, "//")) {
            found = true;
            break;
        }
    }
    if (!found) return 0;
    bool got = false;
    while (fin.next_whole(line)) {
        if (!blankline(line)) {
            got = true;
            break;
        }
    }
    if (!got) return 0;
    return count_block_lines(fin, 1, [](std::string_view l) { return blankline(l); });
}

int count_rsf_seqs(LineReader& fin) {
    fin.rewind();
    std::string line;
    bool found = false;
    while (fin.next(line)) {
        if (ends_with_two_dots(line)) {
            found = true;
            break;
        }
    }
    if (!found) return 0;
    return count_marked_lines(fin, "{", 0);
}

// ---------------------------------------------------------------------------------------------
// Detection
// ---------------------------------------------------------------------------------------------

int check_infile(LineReader& fin, Settings& settings, Reporter& reporter) {
    fin.rewind();
    int nseqs = 0;
    settings.seqFormat = format_unknown;
    std::string line;
    bool got = false;
    while (fin.next(line)) {
        if (!blankline(line)) {
            got = true;
            break;
        }
    }
    if (!got) {
        fin.rewind();
        return 0;
    }

    // Everything that is not a letter, a digit or punctuation goes from the end (line feed,
    // carriage return, blanks, control characters); then the first seven characters are
    // folded to upper case.
    while (!line.empty() && !is_letter_digit_or_punct(line.back())) line.pop_back();
    for (std::size_t i = 0; i < line.size() && i < 7; ++i)
        line[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));

    const bool msf_title = line.find("MSF") != std::string::npos && line.size() >= 2 &&
                           line.substr(line.size() - 2) == "..";
    if (linetype(line, "ID")) {
        settings.seqFormat = format_embl_swiss;
        nseqs = 1;
    } else if (linetype(line, "MALVORN")) {
        settings.seqFormat = format_malvorn;
    } else if (linetype(line, "PILEUP")) {
        settings.seqFormat = format_msf;
    } else if (linetype(line, "!!AA_MULTIPLE_ALIGNMENT")) {
        settings.seqFormat = format_msf;
        settings.dnaflag = false;
    } else if (linetype(line, "!!NA_MULTIPLE_ALIGNMENT")) {
        settings.seqFormat = format_msf;
        settings.dnaflag = true;
    } else if (msf_title) {
        settings.seqFormat = format_msf;
    } else if (linetype(line, "!!RICH_SEQUENCE")) {
        settings.seqFormat = format_rsf;
    } else if (linetype(line, ">")) {
        settings.seqFormat = (line.size() > 3 && line[3] == ';') ? format_pir : format_pearson;
        nseqs = 1;
    } else if (linetype(line, "\"")) {
        settings.seqFormat = format_gde;
    } else if (linetype(line, "%")) {
        settings.seqFormat = format_gde;
        nseqs = 1;
        settings.dnaflag = false;
    } else if (linetype(line, "#")) {
        settings.seqFormat = format_gde;
        nseqs = 1;
        settings.dnaflag = true;
    } else {
        settings.seqFormat = format_unknown;
        fin.rewind();
        return 0;
    }

    // The line after the first is passed over (for PIR it is the first entry's title), unless
    // it already belongs to the entries: an entry mark right there (the first entry has no
    // residues) or the first line of the first Malvorn block. Passing over those would lose a
    // sequence without a word.
    fin.skip_rest();
    if (fin.next_whole(line)) {
        switch (settings.seqFormat) {
        case format_embl_swiss:
            nseqs = count_marked_lines(fin, "ID", nseqs + (linetype(line, "ID") ? 1 : 0));
            break;
        case format_pearson:
            nseqs = count_marked_lines(fin, ">", nseqs + (linetype(line, ">") ? 1 : 0));
            break;
        case format_gde: {
            const char* mark = settings.dnaflag ? "#" : "%";
            nseqs = count_marked_lines(fin, mark, nseqs + (linetype(line, mark) ? 1 : 0));
            break;
        }
        case format_pir:
            nseqs = count_pir_seqs(fin, reporter);
            break;
        case format_malvorn:
            nseqs = malvorn_blankline(line) ? count_malvorn_seqs(fin)
                                            : count_block_lines(fin, 1, malvorn_blankline);
            break;
        case format_msf:
            nseqs = count_msf_seqs(fin);
            break;
        case format_rsf:
            nseqs = count_rsf_seqs(fin);
            break;
        default:
            break;
        }
    }
    fin.rewind();
    return nseqs;
}

} // namespace malvorn
