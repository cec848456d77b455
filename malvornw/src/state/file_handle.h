// Owned C stdio file handles: the program writes its files with the printf family so that its
// formats stay exactly as specified.
//
// Contents: FilePtr, open_file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace malvorn {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// A file that closes itself; reset() or destruction closes it.
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file with fopen's mode; an empty FilePtr on failure.
inline FilePtr open_file(const std::string& name, const char* mode) {
    return FilePtr(std::fopen(name.c_str(), mode));
}

} // namespace malvorn
