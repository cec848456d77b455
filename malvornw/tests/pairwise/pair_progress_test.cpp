// The pairwise stage counts its pairs on the progress line: the total is the number of pairs the
// stage reports, every reported pair is counted once, and the line is erased at the end, for both
// methods, one worker and several, all pairs and the pairs with new sequences.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aligned_store.h"
#include "pairwise/fast_pairwise.h"
#include "pairwise/full_pairwise.h"
#include "pairwise_params.h"
#include "state/progress.h"

namespace malvorn {
namespace {

using test::AlignedStore;

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(PairProgress, CountsEveryReportedPairAndErasesTheLine) {
    const std::vector<std::pair<std::string, std::string>> set = {
        {"a", "MKVLAAGIVALLLAAGCSSSKEE"},  {"b", "MKVLAAGIVGLLLAAGCSSAKEE"},
        {"c", "MRVLSAGIVALLIAAGCTSSKDE"},  {"d", "MKILAAGLVALLLSAGCSSSK"},
        {"e", "MKVLTAGIVALLLAAGCSSSKEEQ"}, {"f", "MKVLAAGIVAL--AAGCSSSKEE"},
        {"g", "MKVLAVGIVALLLAAGCSSSKEA"},
    };
    const int n = static_cast<int>(set.size());
    for (bool fast : {true, false}) {
        for (int jstart : {0, 3}) { // all 21 pairs; the 15 pairs with a sequence from 5 on
            for (unsigned threads : {1u, 3u}) {
                AlignedStore t(set);
                load_working_settings(t.settings);
                std::ostringstream err;
                // Every reading of the clock is a second later, so every pair redraws the line.
                auto now = std::chrono::steady_clock::time_point{};
                Progress progress(err, true, [&now]() { return now += std::chrono::seconds(1); });
                if (fast)
                    show_pair(t.store, ktuple_params(t.settings), t.store.tmat(), t.reporter, 0, n,
                              jstart, n, threads, progress);
                else
                    pairalign(t.store, test::chosen_full_pair_params(t.settings), t.store.tmat(),
                              t.reporter, 0, n, jstart, n, threads, progress);
                const int pairs = count_of(t.reporter.text, "Sequences (");
                const std::string what = std::string(fast ? "fast" : "full") + ", jstart " +
                                         std::to_string(jstart) + ", " + std::to_string(threads);
                EXPECT_EQ(pairs, jstart == 0 ? 21 : 15) << what;
                const std::string total = "/" + std::to_string(pairs) + ",";
                // The line at the start and after each pair, then the erasure.
                EXPECT_EQ(count_of(err.str(), "\rPairwise alignments: "), pairs + 1) << what;
                EXPECT_EQ(count_of(err.str(), total), pairs + 1) << what;
                const std::string last = "\rPairwise alignments: " + std::to_string(pairs) + total;
                EXPECT_NE(err.str().find(last), std::string::npos) << what;
                const std::size_t erase = err.str().rfind('\r', err.str().size() - 2);
                EXPECT_EQ(err.str().substr(erase),
                          "\r" + std::string(err.str().size() - erase - 2, ' ') + "\r")
                    << what;
            }
        }
    }
}

} // namespace
} // namespace malvorn
