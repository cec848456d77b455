// Owned C stdio file handles and the opening and closing rules shared by every reader and
// writer: the program writes its files with the printf family so that its formats stay exact.
//
// Contents: FilePtr, open_file, close_written, is_directory, open_text_input.
#pragma once

#include <cstdio>
#include <fstream>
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

// Opens a file with fopen's mode; an empty FilePtr on failure. A directory is refused also
// for reading (fopen accepts one and only the first read fails).
FilePtr open_file(const std::string& name, const char* mode);

// Flushes and closes a file the program wrote. True when every write, the flush and the close
// succeeded; the handle is empty afterwards in every case. An empty handle gives false.
bool close_written(FilePtr& file);

// True when the name is an existing directory.
bool is_directory(const std::string& name);

// Opens a file for reading as bytes; false when it cannot be opened or is a directory.
bool open_text_input(const std::string& name, std::ifstream& in);

} // namespace malvorn
