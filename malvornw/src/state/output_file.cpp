// An output file that replaces the file of its name only once it is complete.
//
// Contents: OutputFile::open, commit, discard, the moves.
#include "state/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace malvorn {

namespace {

namespace fs = std::filesystem;

constexpr mode_t new_file_mode = 0666; // less the umask, as for any file the program creates

// Creates a fresh temporary file next to `target` ("<target>.tmp<pid>.<n>"); the name in
// `temp`, the descriptor as result, -1 when none could be created.
int create_temporary(const std::string& target, mode_t mode, std::string& temp) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".tmp" + std::to_string(getpid()) + "." + std::to_string(counter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    temp.clear();
    return -1;
}

// Copies the content of the file `from` to `to`; false when a read or a write fails.
bool copy_content(const std::string& from, std::FILE* to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) return errno == ENOENT; // nothing there yet: nothing to keep
    char buffer[8192];
    bool ok = true;
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, n, to) != n) {
            ok = false;
            break;
        }
    if (std::ferror(in) != 0) ok = false;
    std::fclose(in);
    return ok;
}

} // namespace

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)),
      target_(std::move(other.target_)), temp_(std::move(other.temp_)) {
    other.temp_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        discard();
        file_ = std::exchange(other.file_, nullptr);
        name_ = std::move(other.name_);
        target_ = std::move(other.target_);
        temp_ = std::move(other.temp_);
        other.temp_.clear();
    }
    return *this;
}

bool OutputFile::open(const std::string& name, bool keep_content) {
    discard();
    name_ = name;
    target_ = name;
    std::error_code ec;
    if (fs::is_symlink(name, ec)) {
        const fs::path resolved = fs::weakly_canonical(name, ec);
        if (!ec) target_ = resolved.string();
    }
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return false;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe: written where it is, nothing to replace.
        file_ = std::fopen(target_.c_str(), keep_content ? "a" : "w");
        return file_ != nullptr;
    }
    const int fd = create_temporary(target_, new_file_mode, temp_);
    if (fd < 0) return false;
    if (exists) (void)::fchmod(fd, st.st_mode & 07777);
    file_ = ::fdopen(fd, "w");
    if (file_ == nullptr) {
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    if (keep_content && !copy_content(target_, file_)) {
        discard();
        return false;
    }
    return true;
}

bool OutputFile::commit() {
    if (file_ == nullptr) return false;
    std::FILE* f = std::exchange(file_, nullptr);
    bool ok = std::fflush(f) == 0 && std::ferror(f) == 0;
    if (ok && !temp_.empty() && ::fsync(fileno(f)) != 0 && errno != EINVAL) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (temp_.empty()) return ok;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp_.c_str());
    temp_.clear();
    return ok;
}

void OutputFile::discard() {
    if (file_ != nullptr) std::fclose(std::exchange(file_, nullptr));
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

} // namespace malvorn
