// Writing the viewer's output files safely: through a temporary file renamed over the target.
//
// Contents: replaceFileContents.
#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sylvot {

namespace {

// The temporary file's name keeps at most this much of the target's own name, so that the
// added '.', suffix and marker stay within a file system's limit of 255 bytes per name.
constexpr std::size_t maxKeptNameLength = 200;

// Permissions for the new file: those of the file it replaces, else what creating the file
// would give (0666 less the process's umask).
mode_t permissionsFor(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file a name stands for: a symbolic link's target (so the link stays a link and the file
// it points to gets the new contents), else the name itself.
std::string fileBehind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

} // namespace

bool replaceFileContents(const std::string& path, const std::string& bytes) {
    if (path.empty() || path.back() == '/') return false;
    const std::string target = fileBehind(path);
    const std::size_t slash = target.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string pattern =
        directory + "." + name.substr(0, std::min(name.size(), maxKeptNameLength)) + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');

    // A file the user may not write stays as it is, as it would when written in place.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return false;
    const mode_t mode = permissionsFor(target);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = ok && ::fchmod(fd, mode) == 0;
    if (::close(fd) != 0) ok = false;
    ok = ok && ::rename(temporary.data(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.data());
    return ok;
}

} // namespace sylvot
