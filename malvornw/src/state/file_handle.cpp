// Owned C stdio file handles and the opening and closing rules shared by every reader and
// writer.
//
// Contents: open_file, close_written, is_directory, open_text_input.
#include "state/file_handle.h"

#include <filesystem>
#include <system_error>

namespace malvorn {

bool is_directory(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_directory(name, ec);
}

FilePtr open_file(const std::string& name, const char* mode) {
    if (is_directory(name)) return nullptr;
    return FilePtr(std::fopen(name.c_str(), mode));
}

bool close_written(FilePtr& file) {
    std::FILE* f = file.release();
    if (f == nullptr) return false;
    const bool flushed = std::fflush(f) == 0;
    const bool clean = std::ferror(f) == 0;
    const bool closed = std::fclose(f) == 0;
    return flushed && clean && closed;
}

bool open_text_input(const std::string& name, std::ifstream& in) {
    if (is_directory(name)) return false;
    in.open(name, std::ios::in | std::ios::binary);
    return in.is_open();
}

} // namespace malvorn
