// Reading one entry of a sequence file: name, title and residue text.
//
// Contents: SeqEntry, get_seq, get_malvorn_seq, get_msf_seq, cut_name.
//
// The residue text of an entry holds only characters the residue table passed (upper-case
// letters of the alphabet and '-'); its character at index p (from 0) is residue p + 1.
#pragma once

#include <optional>
#include <string>

#include "input/chartab.h"
#include "input/line_reader.h"

namespace malvorn {

struct SeqEntry {
    std::string name;     // at most 30 characters, normalised
    std::string title;    // at most 60 characters; only PIR entries have one
    std::string residues; // index p holds residue p + 1
};

// Reads the next entry of an EMBL/Swiss-Prot, PIR, Pearson, GDE or RSF file (format numbers
// of sequence_formats.h). `line` is the reader's current line, kept between calls: an entry
// may end on the first line of the next, and the next call looks at it before reading on
// (empty it when a new file is opened). `dnaflag` chooses the GDE entry mark ('#' nucleic
// acid, '%' protein). Gives nothing when the file ends before the entry (or its "SQ" line).
// Cost: linear in the lines read.
std::optional<SeqEntry> get_seq(LineReader& fin, std::string& line, const Chartab& chartab,
                                int format, bool dnaflag);

// Reads sequence seqno (from 1) of a Malvorn alignment file, joining its part of every block.
// Rewinds the file first. Gives nothing when the file holds no block. Cost: one pass over the
// file.
std::optional<SeqEntry> get_malvorn_seq(LineReader& fin, const Chartab& chartab, int seqno);

// Reads sequence seqno (from 1) of a GCG/MSF file: '.' and '~' become gaps, '*' becomes 'X'.
// Rewinds the file first. Gives nothing when the file has no "//" line. Cost: one pass.
std::optional<SeqEntry> get_msf_seq(LineReader& fin, const Chartab& chartab, int seqno);

// Name normalisation shared with the mask readers: keeps at most 30 characters of `text`,
// cuts it at its first blank when `cut_at_blank`, removes trailing white space and turns
// blanks, ';', ',', '(', ')' and ':' into '_'.
std::string cut_name(std::string_view text, bool cut_at_blank);

// The name of an EMBL/Swiss-Prot or RSF entry line: blanks skipped from the sixth character
// (index 5), then as cut_name with the cut at the first blank.
std::string name_after_column5(std::string_view line);

} // namespace malvorn
