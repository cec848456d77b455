// An output file that replaces the file of its name only once it is complete: the text goes to
// a temporary file in the same directory, which is renamed over the name after a complete,
// flushed, synced and closed write. A failed write, a full disk or an interrupted run leave the
// earlier file of that name (an input of the same name included) as it was; an interrupt
// (SIGINT, SIGTERM, SIGHUP) also removes the temporary files once the handler is installed.
//
// Contents: OutputFile, remove_temporaries_on_interrupt.
#pragma once

#include <cstdio>
#include <string>

namespace malvorn {

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    // An output that was not committed is discarded.
    ~OutputFile() { discard(); }

    // Opens an output for the file `name`. The text is written to a temporary file next to
    // the file the name leads to (through a symbolic link, so the link stays), created with
    // the mode the file has (or the usual mode of a new file). A name that exists and is not a
    // regular file (a device such as /dev/stdout or /dev/full, a pipe) is written directly, as
    // there is nothing to replace. With `keep_content` the output starts with the present
    // content of the file (to add to it). False when the output cannot be opened; nothing is
    // left behind then. Cost: the copy of the present content when kept.
    bool open(const std::string& name, bool keep_content = false);

    // The stream to write with the printf family; nullptr when not open.
    std::FILE* get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }
    const std::string& name() const { return name_; }

    // Finishes the output: flushes, syncs and closes it, then renames the temporary file over
    // the name. True when all of that succeeded; otherwise false, the temporary file is
    // removed and the file of the name is untouched. The output is closed afterwards in every
    // case; false when it was not open.
    bool commit();

    // Closes the output and removes the temporary file; the file of the name is untouched.
    void discard();

  private:
    std::FILE* file_ = nullptr;
    std::string name_;   // as given
    std::string target_; // the file renamed over (the name, or where its link leads)
    std::string temp_;   // empty when written directly
    int slot_ = -1;      // the temporary file's entry for the interrupt handler; -1 for none
};

// Installs the handler of SIGINT, SIGTERM and SIGHUP that removes the temporary files of the
// outputs not yet committed and then ends the program by the same signal (default action). A
// signal ignored when the program started stays ignored. Call once at start-up, before any
// thread starts. Outputs are opened, committed and discarded on the program's main thread;
// the worker pool's threads hold these signals back, so the handler runs there.
void remove_temporaries_on_interrupt();

} // namespace malvorn
