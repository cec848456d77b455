// Files installed with the program, found from the running binary's own path.
//
// Contents: installed_data_file.
#include "frame/installed_files.h"

#include <filesystem>
#include <system_error>

#ifndef MALVORN_DATADIR_FROM_BINDIR
#define MALVORN_DATADIR_FROM_BINDIR "../share/malvornw"
#endif

namespace malvorn {

std::string installed_data_file(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return "";
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return "";
    return (self.parent_path() / MALVORN_DATADIR_FROM_BINDIR / name).lexically_normal().string();
}

} // namespace malvorn
