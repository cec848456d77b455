// Fuzz support: a console on string streams whose output is thrown away, the input bytes as a
// string, and a private working directory for the targets whose readers open files by name.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "state/console.h"

namespace malvorn::fuzz {

inline std::string text_of(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A console that prints into a string and answers every question with an empty line.
struct StringConsole {
    std::ostringstream out;
    std::istringstream keys;
    Console console{out, keys};
};

// Makes a fresh temporary directory the working directory (once per process) and removes it
// when the process ends.
inline void enter_private_directory() {
    static std::string dir;
    if (!dir.empty()) return;
    dir = (std::filesystem::temp_directory_path() / "malvorn-fuzz-XXXXXX").string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
}

} // namespace malvorn::fuzz
