// Writing the aligned store in the selected formats into the files the run opened.
//
// Contents: alignment_formats, open_explicit_file, create_alignment_output.
#include "output/alignment_output.h"

#include <algorithm>

namespace malvorn {

// Turns the chosen settings into finished files by walking one table, whose rows pair member
// pointers (setting, file slot, name) with the writer to call. The loop has no branch per format,
// so a row's position alone decides when that format is written. Files are expected to be open
// already, except that in one-file mode each later format opens its own slot by name just before
// writing. A writer returns no status; the commit after it decides success.
const std::array<AlignmentFormat, 5> alignment_formats = {{
    {&Settings::output_malvorn, &OutputState::malvorn_outfile, &OutputState::malvorn_outname,
     "\nEnter a name for the MALVORN output file ", "aln", malvorn_out,
     "MALVORN-Alignment file created  [%s]"},
    {&Settings::output_nbrf, &OutputState::nbrf_outfile, &OutputState::nbrf_outname,
     "\nEnter a name for the NBRF/PIR output file", "pir", nbrf_out,
     "NBRF/PIR-Alignment file created [%s]"},
    {&Settings::output_gcg, &OutputState::gcg_outfile, &OutputState::gcg_outname,
     "\nEnter a name for the GCG output file     ", "msf", gcg_out,
     "GCG-Alignment file created      [%s]"},
    {&Settings::output_phylip, &OutputState::phylip_outfile, &OutputState::phylip_outname,
     "\nEnter a name for the PHYLIP output file  ", "phy", phylip_out,
     "PHYLIP-Alignment file created   [%s]"},
    {&Settings::output_gde, &OutputState::gde_outfile, &OutputState::gde_outname,
     "\nEnter a name for the GDE output file     ", "gde", gde_out,
     "GDE-Alignment file created      [%s]"},
}};

// Both failures are reported here and come back as an OutputFile that is not open, so the caller
// has to test the result.
OutputFile open_explicit_file(Reporter& reporter, const std::string& file_name) {
    OutputFile f;
    if (file_name.empty()) {
        reporter.error("Bad output file [%s]", file_name.c_str());
        return f;
    }
    if (!f.open(file_name)) reporter.error("Cannot open output file [%s]", file_name.c_str());
    return f;
}

bool create_alignment_output(const AlignmentSource& src, OutputState& output, int fseq, int lseq) {
    const SequenceStore& store = src.store;
    int length = 0;
    for (int k = fseq; k <= lseq; ++k) {
        const int s = store.output_index[static_cast<std::size_t>(k)];
        // The longest sequence sets the column count; the writers deal with the columns that
        // shorter ones lack.
        length = std::max(length, store.seqlen_array[static_cast<std::size_t>(s)]);
    }
    if (src.settings.usemenu) src.reporter.info("Consensus length = %d", length);
    bool all_written = true;
    bool first = true;
    for (const AlignmentFormat& f : alignment_formats) {
        if (!(src.settings.*f.selected)) continue;
        OutputFile& file = output.*f.file;
        const std::string& name = output.*f.name;
        // The first selected format uses the file as already opened. Its turn counts even if its
        // write fails.
        const bool adds = output.one_file && !first;
        first = false;
        // Once a format failed, the one file no longer holds this run's text to add to.
        if (adds && (!all_written || !file.open(name, true))) {
            src.reporter.error("Cannot write output file [%s]", name.c_str());
            all_written = false;
            continue;
        }
        // A selected format without an open file is passed over and does not make the result
        // false.
        if (!file) continue;
        f.writer(src, file.get(), 1, length, fseq, lseq);
        if (file.commit()) {
            src.reporter.info(f.created, name.c_str());
        } else {
            src.reporter.error("Cannot write output file [%s]", name.c_str());
            all_written = false;
        }
    }
    // The one-file mode lasts for a single call and is cleared after failures too.
    output.one_file = false;
    return all_written;
}

} // namespace malvorn
