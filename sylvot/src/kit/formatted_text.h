// Kit formatted text: the '@' text commands of labels and drawn texts.
//
// Contents: TextRun, parseFormattedText, plainText.
//
// A text drawn by the kit may carry commands: "@bold(...)" and "@italic(...)" set the enclosed
// part in that face (they may nest), and "@@" stands for one '@'. A '@' that starts no known
// command, and an unclosed command, are drawn as written, so no text is ever lost. Tree names
// reach the kit with every '@' doubled and therefore come out as written in the tree file.
#pragma once

#include <string>
#include <vector>

namespace sylvot::kit {

// One stretch of text in one face.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextRun&) const = default;
};

// Splits a formatted text into runs (adjacent runs have different faces; no empty runs).
// Cost: linear in the text.
std::vector<TextRun> parseFormattedText(const std::string& text);

// The characters that are drawn, without faces ("Click on @bold(#)'s" gives "Click on #'s").
std::string plainText(const std::string& text);

} // namespace sylvot::kit
