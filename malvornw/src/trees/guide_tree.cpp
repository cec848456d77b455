// The guide tree of an alignment run: neighbour-joining on the pairwise distances, written to
// the guide tree file.
//
// Contents: guide_tree.
#include "trees/guide_tree.h"

#include <cstdio>

#include "trees/nj_tree.h"
#include "trees/tree_file.h"

namespace malvorn {

bool guide_tree(SequenceStore& store, OutputFile file, int first_seq, int nseqs) {
    if (!file || nseqs < 2) return false;
    if (nseqs == 2) {
        const auto f = static_cast<std::size_t>(first_seq);
        const float half = static_cast<float>(store.tmat()[f][f + 1] * 0.5);
        std::fprintf(file.get(), "(%s:%0.5f,%s:%0.5f);\n", store.names[f].c_str(),
                     static_cast<double>(half), store.names[f + 1].c_str(),
                     static_cast<double>(half));
        return file.commit();
    }
    NjTree tree = nj_tree(store.tmat(), first_seq, nseqs);
    TreeLabels labels;
    labels.names = &store.names;
    labels.first_seq = first_seq;
    labels.max_names = store.max_names;
    labels.label_mode = 0;
    print_phylip_tree(tree, file.get(), labels);
    return file.commit();
}

} // namespace malvorn
