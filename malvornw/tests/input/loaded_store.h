// The state a sequence read fills (store, settings, masks) with a console on strings, for the
// reader tests: files are read from strings and the console's text is kept.
#pragma once

#include <sstream>
#include <string>

#include "input/readseqs.h"
#include "state/console.h"
#include "state/residue_codes.h"

namespace malvorn::testing_support {

struct LoadedStore {
    std::ostringstream out;
    std::istringstream in;
    Console console{out, in};
    SequenceStore store;
    Settings settings;
    ProfileMasks masks;

    // `keyboard` answers the yes/no questions of the mask readers, one line each.
    explicit LoadedStore(const std::string& keyboard = "") : in(keyboard) {}

    SequenceInput input() { return {store, settings, masks, console}; }

    // Reads `text` as the sequence file `name` into the store from first_seq; on success
    // nseqs is set as the callers of readseqs do.
    int read(const std::string& text, int first_seq = 1, const std::string& name = "seqs") {
        std::istringstream file(text);
        const int n = read_sequence_stream(input(), file, name, first_seq);
        if (n > 0) store.nseqs = first_seq - 1 + n;
        return n;
    }

    // Reads the file named store.seqname, as readseqs does.
    int read_named(int first_seq = 1) { return readseqs(input(), store.seqname, first_seq); }

    // The residues of store sequence i as letters ('-' for both gap codes).
    std::string residues(int i) const {
        std::string s;
        const auto& seq = store.seq_array[static_cast<std::size_t>(i)];
        for (int p = 1; p <= store.seqlen_array[static_cast<std::size_t>(i)]; ++p)
            s.push_back(code_to_char(static_cast<unsigned char>(seq[static_cast<std::size_t>(p)])));
        return s;
    }

    const std::string& name(int i) const { return store.names[static_cast<std::size_t>(i)]; }
    const std::string& title(int i) const { return store.titles[static_cast<std::size_t>(i)]; }
};

} // namespace malvorn::testing_support
