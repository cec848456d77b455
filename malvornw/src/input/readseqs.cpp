// Reading a sequence file into the store: format detection, the seven readers, encoding.
//
// Contents: readseqs, read_sequence_stream, report_sequences.
#include "input/readseqs.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "input/entry_readers.h"
#include "input/format_detection.h"
#include "input/line_reader.h"
#include "input/residue_encoding.h"
#include "input/sequence_formats.h"
#include "input/structure_masks.h"
#include "state/file_handle.h"

namespace malvorn {

namespace {

// Takes a sequence file, by name or as an open stream, to encoded entries in the store. readseqs
// opens the file and passes the stream to read_sequence_stream, which scans it for read failures
// and NUL bytes, lets check_infile choose the format and count the entries, and only then sizes
// the store. Each entry goes from its format's reader through the sequence type decision to an
// encoder. The name check, the masks of a profile and the final name width come after the reading
// loop because they need the finished names and lengths.
int length_of(const std::string& s) {
    return static_cast<int>(s.size());
}

std::size_t slot(int i) {
    return static_cast<std::size_t>(i);
}

// Reads the structure or gap-penalty mask of a profile file (formats that carry one).
void read_masks(const SequenceInput& input, LineReader& fin) {
    ProfileMasks& m = input.masks;
    // The caller has already doubled max_aln_length: with a longest sequence of 120 residues len
    // is 240 and each mask gets 241 characters.
    const int len = input.store.max_aln_length;
    fin.rewind();
    // Everything is cleared first, so a format without masks, or a file in which no string is
    // accepted, does not keep the masks of an earlier profile.
    m.struct_penalties = struct_none;
    m.gap_penalty_mask.assign(slot(len) + 1, '\0');
    m.sec_struct_mask.assign(slot(len) + 1, '\0');
    m.ss_name.clear();
    const MaskInput mask_input{m, input.settings, input.reporter};
    switch (input.settings.seqFormat) {
    case format_malvorn:
        get_malvorn_ss(fin, mask_input, len);
        break;
    case format_gde:
        get_gde_ss(fin, mask_input, len);
        break;
    case format_embl_swiss:
        get_embl_ss(fin, mask_input, len);
        break;
    case format_rsf:
        get_rsf_ss(fin, mask_input, len);
        break;
    default:
        break;
    }
}

} // namespace

int readseqs(const SequenceInput& input, const std::string& file_name, int first_seq) {
    if (file_name.empty()) return -1;
    std::ifstream file;
    if (!open_text_input(file_name, file)) {
        input.reporter.error("Could not open sequence file %s", file_name.c_str());
        return -1;
    }
    // Set only after a successful open, so a file that cannot be opened leaves the previous name
    // in place.
    input.store.seqname = file_name;
    return read_sequence_stream(input, file, file_name, first_seq);
}

int read_sequence_stream(const SequenceInput& input, std::istream& in, const std::string& file_name,
                         int first_seq) {
    SequenceStore& store = input.store;
    Settings& settings = input.settings;
    Reporter& reporter = input.reporter;
    LineReader fin(in);
    // A NUL byte would end the text of its line in every reader; such a file is refused
    // rather than read with residues missing.
    const int nul_line = fin.first_nul_line();
    // first_nul_line has pulled the whole stream into fin, so a read error has shown itself by
    // now; the later stages work from the kept parts.
    if (fin.failed()) {
        reporter.error("Could not read sequence file %s", file_name.c_str());
        return -1;
    }
    if (nul_line > 0) {
        reporter.error("Sequence file %s holds a NUL byte on line %d: it is not a text file",
                       file_name.c_str(), nul_line);
        return -1;
    }
    // The current line of the line-keeping readers: one entry may end on the line that starts
    // the next.
    std::string seq_line;

    const int count = check_infile(fin, settings, reporter);
    reporter.info("Sequence format is %s",
                  std::string(formatNames[slot(settings.seqFormat)]).c_str());
    // The sequences already loaded have not been touched yet, so an unrecognised or empty file
    // leaves them as they were.
    if (count == 0) return 0;
    store.max_aln_length = 0;
    if (first_seq == 1) {
        store.max_names = 0;
        store.free_aln(store.nseqs);
        store.alloc_aln(count);
    } else {
        store.realloc_aln(first_seq, count);
    }
    // max_aln_length has just been reset, so the sequences kept in front of first_seq are measured
    // again; for first_seq 1 the loop is empty.
    for (int i = 1; i < first_seq; ++i) {
        store.max_aln_length = std::max(store.max_aln_length, store.seqlen_array[slot(i)]);
        store.max_names = std::max(store.max_names, length_of(store.names[slot(i)]));
    }

    int nread = 0;
    for (int i = first_seq; i < first_seq + count; ++i) {
        store.output_index[slot(i)] = i;
        std::optional<SeqEntry> entry;
        // The block formats spread an entry over the file, so their readers are told which entry
        // to gather, counted from 1 within this file: with first_seq 5, store position 7 is entry
        // 3. get_seq instead goes on from where the last call left fin and seq_line.
        if (settings.seqFormat == format_malvorn)
            entry = get_malvorn_seq(fin, residue_chartab, i - first_seq + 1);
        else if (settings.seqFormat == format_msf)
            entry = get_msf_seq(fin, residue_chartab, i - first_seq + 1);
        else
            entry = get_seq(fin, seq_line, residue_chartab, settings.seqFormat, settings.dnaflag);
        // A reader may find fewer entries than were counted; from here on nread, not count, says
        // how many arrived.
        if (!entry) break;
        const int len = length_of(entry->residues);
        store.max_aln_length = std::max(store.max_aln_length, len);
        store.seqlen_array[slot(i)] = len;
        store.names[slot(i)] = entry->name;
        store.titles[slot(i)] = entry->title;
        // Only store position 1 decides the type. A file read in at a later position is encoded
        // under the flag as check_infile left it.
        if (!settings.explicit_dnaflag) {
            const bool dna = check_dnaflag(entry->residues);
            if (i == 1) settings.dnaflag = dna;
        }
        store.alloc_seq(i, len);
        if (settings.dnaflag)
            n_encode(entry->residues, store.seq_array[slot(i)]);
        else
            p_encode(entry->residues, store.seq_array[slot(i)]);
        ++nread;
    }
    // This must come before read_masks, which takes its column limit from here. Features whose end
    // equals the limit are refused, so with a longest sequence of 120 a helix ending at residue
    // 120 is drawn because the limit is 240.
    store.max_aln_length *= 2;

    // When nothing was read, last is first_seq - 1 and the loops over new sequences do nothing.
    const int last = first_seq + nread - 1;
    // Each pair is compared, including pairs among the sequences loaded earlier, so the cost grows
    // with the square of last. A clash returns before the masks are read, but the new entries are
    // already in the store.
    for (int i = 1; i <= last; ++i)
        for (int j = i + 1; j <= last; ++j)
            if (store.names[slot(i)].compare(0, max_name_length, store.names[slot(j)], 0,
                                             max_name_length) == 0) {
                reporter.error(
                    "Multiple sequences found with same name, %s (first %d chars are significant)",
                    store.names[slot(i)].c_str(), static_cast<int>(max_name_length));
                return -1;
            }

    if (store.profile_no > 0) read_masks(input, fin);

    for (int i = first_seq; i <= last; ++i)
        store.max_names = std::max(store.max_names, length_of(store.names[slot(i)]));
    store.max_names = std::max(store.max_names, 10);
    return nread;
}

void report_sequences(const SequenceStore& store, bool dnaflag, Reporter& reporter, int first,
                      int last) {
    for (int i = first; i <= last && slot(i) < store.names.size(); ++i)
        reporter.info("Sequence %d: %-*s   %6.d %s", i, store.max_names,
                      store.names[slot(i)].c_str(), store.seqlen_array[slot(i)],
                      dnaflag ? "bp" : "aa");
}

} // namespace malvorn
