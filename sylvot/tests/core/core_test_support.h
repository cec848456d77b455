// Shared helpers of the tree viewer core tests: loading from text, a recording surface,
// temporary directories.
//
// Contents: loadText, RecordingSurface, TempDir, readFile, FileSizeLimit, quoted.
#pragma once

#include "drawing_primitives.h"
#include "plot_tree.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace sylvot::test {

// Loads tree text as if read from a file named fileName.
inline std::optional<std::string> loadText(PlotTree& tree, const std::string& text,
                                           const std::string& fileName = "tree.ph") {
    std::istringstream in(text);
    return loadTreeFromStream(tree, in, fileName);
}

// A page of 1 x 1 (the screen's size) whose texts measure 0.01 per character, ascent 0.03
// and descent 0.01; records every call in order.
class RecordingSurface : public DrawingPrimitives {
  public:
    struct Call {
        char kind; // 'm' move, 'l' line, 't' text
        double x;
        double y;
        std::string text;
    };
    double width = 1.0;
    double height = 1.0;
    std::vector<Call> calls;

    double pageWidth() const override { return width; }
    double pageHeight() const override { return height; }
    void moveTo(double x, double y) override {
        calls.push_back({'m', x, y, {}});
        cx = x;
        cy = y;
    }
    void lineTo(double x, double y) override { calls.push_back({'l', x, y, {}}); }
    void drawText(const std::string& text) override { calls.push_back({'t', cx, cy, text}); }
    TextExtent measureText(const std::string& text) override {
        return TextExtent{0.01 * static_cast<double>(text.size()), 0.03, 0.01};
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            if (c.kind == 't') out.push_back(c.text);
        return out;
    }

  private:
    double cx = 0.0;
    double cy = 0.0;
};

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("sylvot_core_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// While it lives, no file of this process may grow beyond `bytes` (a write past it fails
// with EFBIG, as on a full disk); the signal such a write raises is ignored. Works for root
// too, unlike a read-only directory.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// A text between double quotes with line feeds, tabs, quotes and other unprintable bytes
// escaped, for the names the test log gives to table cases.
inline std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace sylvot::test
