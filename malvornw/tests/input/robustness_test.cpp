// Malformed input never crashes, hangs or grows without bound: random bytes, every fixture
// cut after every line and inside lines, over-long lines, NUL bytes and binary data, each read
// both as sequences and as a profile (so the mask readers run too). Every read must end with
// a count or a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "loaded_store.h"

namespace malvorn {

namespace {

namespace fs = std::filesystem;
using testing_support::LoadedStore;

// Reads the text as sequences, as a profile declining the first strings offered, and as a
// profile taking every string without asking (so the mask readers also fill their arrays
// from malformed lines); checks the result is one readseqs may give and the store is
// consistent with it.
void read_safely(const std::string& text) {
    for (int mode : {0, 1, 2}) {
        LoadedStore p("n\nn\nn\n");
        p.store.profile_no = mode == 0 ? 0 : 1;
        p.settings.interactive = mode == 1;
        const int n = p.read(text);
        ASSERT_GE(n, -1);
        // A NUL byte refuses the file before its format is looked at.
        const bool refused = text.find('\0') != std::string::npos;
        if (refused) {
            ASSERT_EQ(n, -1);
            ASSERT_NE(p.out.str().find(" holds a NUL byte on line "), std::string::npos);
        } else {
            ASSERT_NE(p.out.str().find("\nSequence format is "), std::string::npos);
        }
        for (int i = 1; i <= n; ++i) {
            const auto& store = p.store;
            const auto len =
                static_cast<std::size_t>(store.seqlen_array[static_cast<std::size_t>(i)]);
            ASSERT_EQ(store.seq_array[static_cast<std::size_t>(i)].size(), len + 2);
            ASSERT_LE(store.names[static_cast<std::size_t>(i)].size(), 30u);
            ASSERT_LE(store.titles[static_cast<std::size_t>(i)].size(), 60u);
        }
    }
}

std::vector<std::string> fixture_texts() {
    std::vector<std::string> texts;
    const fs::path peer = fs::path(MALVORN_FIXTURES) / "peer";
    for (const auto& e : fs::directory_iterator(peer)) {
        if (e.path().extension() == ".expected" || e.path().extension() == ".tsv") continue;
        if (fs::file_size(e.path()) > 8000) continue; // the small ones carry every structure
        std::ifstream f(e.path(), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        texts.push_back(s.str());
    }
    // Files with structure strings, so the mask readers meet their own malformations.
    texts.push_back("MALVORN x\n\n\n!SS_s  ..AA\n!GM_m  1234\na  MKVL\nb  MKVL\n\n!SS_s  AA$.\n"
                    "!GM_m  5678\na  WWWW\nb  WWWW\n\n");
    texts.push_back("ID   a\nFT   HELIX 1 3\nFT   STRAND 4 5\nGM   3 1 2\nSQ\n  MKVLA\n//\n"
                    "ID   b\nGM   3 1 2\nSQ\n  MKVLA\n//\n");
    texts.push_back("!!RICH_SEQUENCE\n..\n{\nname a\nfeature 1 2 1 a b HELIX\nsequence\n MK.L\n}\n"
                    "{\nname b\nsequence\n MKVL}\n");
    texts.push_back("%a\nMKVL\n%b\nMKVL\n\"SS_x\n..AA\n\"GM_y\n1234\n");
    return texts;
}

TEST(Robustness, EveryFixtureCutAfterEveryLine) {
    for (const std::string& text : fixture_texts()) {
        for (std::size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1)) {
            read_safely(text.substr(0, p + 1));
            read_safely(text.substr(0, p));                // without its last line feed
            if (p > 3) read_safely(text.substr(0, p - 3)); // inside a line
        }
    }
}

TEST(Robustness, RandomBytesAndRandomEdits) {
    std::mt19937 gen(12345); // fixed seed: the same inputs every run
    std::uniform_int_distribution<int> byte(0, 255);
    const std::vector<std::string> fixtures = fixture_texts();
    for (int k = 0; k < 300; ++k) {
        std::string text;
        if (k % 3 == 0) {
            const int n = 1 + static_cast<int>(gen() % 2000);
            for (int i = 0; i < n; ++i) text.push_back(static_cast<char>(byte(gen)));
        } else {
            // A fixture with a few bytes overwritten, inserted or removed.
            text = fixtures[gen() % fixtures.size()];
            const int edits = 1 + static_cast<int>(gen() % 8);
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const std::size_t at = gen() % text.size();
                const char c = "\n\r\0 >*%#\"{}./!-~ID"[gen() % 19];
                switch (gen() % 3) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.insert(at, 1, c);
                    break;
                default:
                    text.erase(at, 1);
                    break;
                }
            }
        }
        SCOPED_TRACE(k);
        read_safely(text);
    }
}

TEST(Robustness, HugeLinesNulBytesAndBinary) {
    const std::string mega(1 << 20, 'A');
    const std::vector<std::string> cases = {
        ">a\n" + mega + "\n>b\nMKV\n",
        "ID   a\nSQ\n" + mega + "\n//\n",
        ">P1;a\n" + mega + "\n" + mega + "*\n",
        "MALVORN\n\n\na " + mega + "\nb MKV\n\n",
        "PileUp\n//\n\na " + mega + "\nb MKV\n\n",
        "!!RICH_SEQUENCE\n..\n{\nname " + mega + "\nsequence\n" + mega + "}\n",
        "%" + mega + "\n" + mega + "\n",
        mega,
        std::string(">a\nMK\0VL\n>b\0x\nMKV\n", 19),
        std::string("\0\0\0\0", 4),
        std::string("\xff\xfe>a\n\x80\x81MKV\n", 12),
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        read_safely(cases[k]);
    }
    // The megabyte of residues arrives whole, 512 characters at a time.
    LoadedStore p;
    ASSERT_EQ(p.read(cases[0]), 2);
    EXPECT_EQ(p.store.seqlen_array[1], 1 << 20);
}

} // namespace

} // namespace malvorn
