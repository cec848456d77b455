// Kit formatted text: splitting a text with '@' commands into runs of one face.
//
// Contents: parseFormattedText, plainText.
#include "kit/formatted_text.h"

#include <cstddef>

namespace sylvot::kit {

namespace {

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

struct Face {
    bool bold = false;
    bool italic = false;
};

void append(std::vector<TextRun>& runs, const std::string& s, Face face) {
    if (s.empty()) return;
    if (!runs.empty() && runs.back().bold == face.bold && runs.back().italic == face.italic) {
        runs.back().text += s;
        return;
    }
    runs.push_back(TextRun{s, face.bold, face.italic});
}

// Position of the ')' that closes a command whose '(' is at open, counting nested parentheses
// and stepping over "@@"; npos when the text ends first.
std::size_t closingParen(const std::string& t, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
        if (t[i] == '@' && i + 1 < t.size() && t[i + 1] == '@') {
            ++i;
        } else if (t[i] == '(') {
            ++depth;
        } else if (t[i] == ')') {
            if (--depth == 0) return i;
        }
    }
    return std::string::npos;
}

// Parses t[first, last) in the given face. Commands are looked for only when the whole
// command, with its closing ')', lies inside the range.
void parseRange(const std::string& t, std::size_t first, std::size_t last, Face face,
                std::vector<TextRun>& runs) {
    std::string pending;
    std::size_t i = first;
    while (i < last) {
        if (t[i] != '@') {
            pending += t[i++];
            continue;
        }
        if (i + 1 < last && t[i + 1] == '@') {
            pending += '@';
            i += 2;
            continue;
        }
        Face inner = face;
        std::size_t open = std::string::npos;
        if (t.compare(i + 1, 5, "bold(") == 0 && i + 5 < last) {
            inner.bold = true;
            open = i + 5;
        } else if (t.compare(i + 1, 7, "italic(") == 0 && i + 7 < last) {
            inner.italic = true;
            open = i + 7;
        }
        const std::size_t close = open == std::string::npos ? open : closingParen(t, open);
        if (close == std::string::npos || close >= last) {
            pending += '@';
            ++i;
            continue;
        }
        append(runs, pending, face);
        pending.clear();
        parseRange(t, open + 1, close, inner, runs);
        i = close + 1;
    }
    append(runs, pending, face);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public functions
// ---------------------------------------------------------------------------------------------

std::vector<TextRun> parseFormattedText(const std::string& text) {
    std::vector<TextRun> runs;
    parseRange(text, 0, text.size(), Face{}, runs);
    return runs;
}

std::string plainText(const std::string& text) {
    std::string out;
    for (const TextRun& r : parseFormattedText(text)) out += r.text;
    return out;
}

} // namespace sylvot::kit
