// A Program with a string console that reads sequence files from strings, for the reader
// tests.
#pragma once

#include <sstream>
#include <string>

#include "frame/program.h"
#include "state/residue_codes.h"
#include "input/readseqs.h"

namespace malvorn::testing_support {

struct LoadedProgram {
    std::ostringstream out;
    std::istringstream in;
    Console console{out, in};
    Program program{console};

    explicit LoadedProgram(const std::string& keyboard = "") : in(keyboard) {}

    // Reads `text` as a sequence file into the store from first_seq; on success nseqs is set
    // as the callers of readseqs do.
    int read(const std::string& text, int first_seq = 1) {
        std::istringstream file(text);
        const int n = read_sequence_stream(program, file, first_seq);
        if (n > 0) program.store.nseqs = first_seq - 1 + n;
        return n;
    }

    // The residues of store sequence i as letters ('-' for both gap codes).
    std::string residues(int i) const {
        const auto& store = program.store;
        std::string s;
        const auto& seq = store.seq_array[static_cast<std::size_t>(i)];
        for (int p = 1; p <= store.seqlen_array[static_cast<std::size_t>(i)]; ++p)
            s.push_back(code_to_char(static_cast<unsigned char>(seq[static_cast<std::size_t>(p)])));
        return s;
    }

    const std::string& name(int i) const {
        return program.store.names[static_cast<std::size_t>(i)];
    }
    const std::string& title(int i) const {
        return program.store.titles[static_cast<std::size_t>(i)];
    }
};

} // namespace malvorn::testing_support
