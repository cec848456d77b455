// Fuzz support: a console on string streams whose output is thrown away, and the input bytes as
// a string.
#pragma once

#include <cstddef>
#include <cstdint>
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

} // namespace malvorn::fuzz
