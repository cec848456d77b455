// Runs a writer on a temporary file and gives back what it wrote.
#pragma once

#include <cstdio>
#include <string>

namespace malvorn::testing_support {

template <typename Write> std::string capture_file(Write write) {
    std::FILE* f = std::tmpfile();
    if (f == nullptr) return "<no temporary file>";
    write(f);
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

} // namespace malvorn::testing_support
