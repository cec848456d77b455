// Fuzz target: the guide tree reader (reading, rooting, leaf matching). The input's first line
// names the sequences, separated by blanks (at most 60 are taken); the rest is the tree file.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_console.h"
#include "state/program_exit.h"
#include "state/sequence_store.h"
#include "trees/tree_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = malvorn::fuzz::text_of(data, size);
    const std::size_t eol = text.find('\n');
    std::istringstream first(text.substr(0, eol));
    std::vector<std::string> names;
    for (std::string w; names.size() < 60 && first >> w;) names.push_back(w);
    std::istringstream file(eol == std::string::npos ? std::string() : text.substr(eol + 1));

    malvorn::SequenceStore store;
    const int n = static_cast<int>(names.size());
    store.alloc_aln(n);
    store.nseqs = n;
    for (int i = 1; i <= n; ++i)
        store.names[static_cast<std::size_t>(i)] = names[static_cast<std::size_t>(i - 1)];

    malvorn::fuzz::StringConsole c;
    malvorn::GuideTree tree;
    try {
        malvorn::read_tree(file, "fuzz.dnd", 0, n, store, c.console, tree);
    } catch (const malvorn::ProgramExit&) {
    }
    return 0;
}
