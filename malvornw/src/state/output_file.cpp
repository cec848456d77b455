// An output file that replaces the file of its name only once it is complete.
//
// Contents: the table of unfinished outputs and the interrupt handler; OutputFile::open,
// commit, discard, the moves; remove_temporaries_on_interrupt.
#include "state/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace malvorn {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Unfinished outputs, for the interrupt handler
// ---------------------------------------------------------------------------------------------
//
// An interrupt ends the program wherever it is, so the destructors that would discard the
// unfinished outputs never run: the handler has to find their temporary files by itself. It may
// only read memory that is never half written and call async-signal-safe functions (unlink,
// signal, raise), so the names live in a fixed table of plain buffers, one slot per unfinished
// output, that OutputFile fills when it creates a temporary file and frees once the file is
// renamed or removed. This is process-wide by nature (a signal handler sees nothing else) and
// no other code touches it.
//
// A slot's name is complete before the slot is marked in use, and the mark is taken off before
// the name is written again, so the handler, which runs on the thread that opens and finishes
// the outputs (the worker pool's threads hold the signals back, see state/worker_pool.h), never
// sees a half-written name. A claim is a compare-and-exchange, so two threads never share a
// slot. Names are absolute, so they hold wherever the handler runs.

constexpr std::size_t pending_slots = 32;      // far more outputs than a run opens at once
constexpr std::size_t pending_name_max = 4096; // PATH_MAX: longer names cannot be created

enum SlotState : int { slot_free = 0, slot_claimed = 1, slot_live = 2 };

struct PendingSlot {
    std::atomic<int> state{slot_free};
    char name[pending_name_max];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the marks lock-free");

std::array<PendingSlot, pending_slots> pending;

// Enters a temporary file's name; the slot's index, or -1 when the table is full or the name
// too long (the output is still written safely; only an interrupt would leave its temporary
// file behind).
int register_pending(const std::string& temp) {
    std::error_code ec;
    const std::string absolute = fs::absolute(temp, ec).string();
    if (ec || absolute.size() >= pending_name_max) return -1;
    for (std::size_t k = 0; k < pending.size(); ++k) {
        int expected = slot_free;
        if (!pending[k].state.compare_exchange_strong(expected, slot_claimed,
                                                      std::memory_order_acquire))
            continue;
        std::memcpy(pending[k].name, absolute.c_str(), absolute.size() + 1);
        pending[k].state.store(slot_live, std::memory_order_release);
        return static_cast<int>(k);
    }
    return -1;
}

// Takes a name out of the table (no-op for -1).
void release_pending(int slot) {
    if (slot < 0) return;
    pending[static_cast<std::size_t>(slot)].state.store(slot_free, std::memory_order_release);
}

// SIGINT, SIGTERM, SIGHUP: removes the unfinished outputs' temporary files, then ends the
// program by the same signal with its default action, so the parent sees how it ended.
extern "C" void remove_temporaries_and_end(int sig) {
    for (PendingSlot& slot : pending)
        if (slot.state.load(std::memory_order_acquire) == slot_live) ::unlink(slot.name);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP};

// ---------------------------------------------------------------------------------------------
// Creating and filling the temporary file
// ---------------------------------------------------------------------------------------------

constexpr mode_t new_file_mode = 0666; // less the umask, as for any file the program creates

// Creates a fresh temporary file next to `target` ("<target>.tmp<pid>.<n>"); the name in
// `temp` and its slot of the table in `slot`, the descriptor as result, -1 when none could be
// created. The name is entered before the file exists, so no moment leaves a file the handler
// does not know.
int create_temporary(const std::string& target, mode_t mode, std::string& temp, int& slot) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".tmp" + std::to_string(getpid()) + "." + std::to_string(counter++);
        slot = register_pending(temp);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        const int error = errno;
        release_pending(std::exchange(slot, -1));
        if (error != EEXIST) break;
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

// ---------------------------------------------------------------------------------------------
// OutputFile
// ---------------------------------------------------------------------------------------------

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)),
      target_(std::move(other.target_)), temp_(std::move(other.temp_)),
      slot_(std::exchange(other.slot_, -1)) {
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
        slot_ = std::exchange(other.slot_, -1);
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
    const int fd = create_temporary(target_, new_file_mode, temp_, slot_);
    if (fd < 0) return false;
    if (exists) (void)::fchmod(fd, st.st_mode & 07777);
    file_ = ::fdopen(fd, "w");
    if (file_ == nullptr) {
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        release_pending(std::exchange(slot_, -1));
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
    release_pending(std::exchange(slot_, -1));
    return ok;
}

void OutputFile::discard() {
    if (file_ != nullptr) std::fclose(std::exchange(file_, nullptr));
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    release_pending(std::exchange(slot_, -1));
}

// ---------------------------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------------------------

void remove_temporaries_on_interrupt() {
    struct sigaction action {};
    action.sa_handler = remove_temporaries_and_end;
    sigemptyset(&action.sa_mask);
    for (int sig : interrupt_signals) sigaddset(&action.sa_mask, sig);
    for (int sig : interrupt_signals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0) continue;
        // A signal the program was started with ignored (nohup, a background job) stays so.
        if (old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
}

} // namespace malvorn
