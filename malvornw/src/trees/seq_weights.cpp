// Sequence weights from the guide tree.
//
// Contents: calc_weight, calc_seq_weights.
#include "trees/seq_weights.h"

namespace malvorn {

namespace {

// Share every weight is a part of.
constexpr int weight_total = 100;
// Raw weights are held within this bound, so the normalisation cannot overflow.
constexpr float raw_weight_bound = 1.0e7f;

} // namespace

int calc_weight(const GuideTree& tree, int position) {
    int p = tree.olptr[static_cast<std::size_t>(position)];
    float weight = 0.0f;
    while (p != no_node && tree[p].parent != no_node) {
        weight += tree[p].dist / static_cast<float>(tree[p].order > 0 ? tree[p].order : 1);
        p = tree[p].parent;
    }
    weight *= 100.0f;
    if (!(weight <= raw_weight_bound)) weight = raw_weight_bound; // also catches NaN
    if (weight < -raw_weight_bound) weight = -raw_weight_bound;
    return static_cast<int>(weight);
}

void calc_seq_weights(const GuideTree& tree, int b, int e, bool no_weights,
                      std::vector<int>& weight) {
    const int n = e - b;
    if (n < 1) return;
    if (n < 2 || !tree.distance_tree || no_weights) {
        // Equal shares of 100 are 0 in integers beyond 100 sequences, and a weight of 0 would
        // leave its sequence out of every profile; only the ratios matter, so they become 1.
        const int share = weight_total / n > 0 ? weight_total / n : 1;
        for (int i = b; i < e; ++i) weight[static_cast<std::size_t>(i)] = share;
        return;
    }
    std::vector<long long> raw(static_cast<std::size_t>(n));
    long long sum = 0;
    for (int i = b; i < e; ++i) {
        raw[static_cast<std::size_t>(i - b)] = calc_weight(tree, i);
        sum += raw[static_cast<std::size_t>(i - b)];
    }
    // A sum of 0 (all raw weights 0, or lengths that cancel) would divide by zero: every
    // sequence then counts alike.
    if (sum == 0) {
        for (auto& r : raw) r = 1;
        sum = n;
    }
    for (int i = b; i < e; ++i) {
        long long w = raw[static_cast<std::size_t>(i - b)] * weight_total / sum;
        weight[static_cast<std::size_t>(i)] = w < 1 ? 1 : static_cast<int>(w);
    }
}

} // namespace malvorn
