// Spreading a stage's items over the processes of a job started by an MPI launcher (mpirun,
// srun), each process also using its own workers.
//
// Contents: Packer, Unpacker, pack / unpack of plain values, ProcessRole, start_distributed,
// end_distributed, fail_distributed, the stage (open_stage, wait_for_stage, close_stage,
// stage_open, stage_batch_items, StageScope), send_to_coordinator, receive_from.
//
// Process 0 (the coordinator) is the program: it reads the files, runs the menus or the command
// line, prints and writes. The other processes (helpers) read nothing, print nothing on standard
// output and write no file: they wait for a stage, get everything it needs in one message from
// the coordinator, compute their share of its items and send the results back, then wait for
// the next stage, until the coordinator ends. The coordinator prints every item in the order
// of the single-process run, so the output is the same for any number of processes.
//
// Without an MPI build, or when the program was not started by a launcher, there is one
// process and every function here is trivial (no stage is ever open).
#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Packing values into messages
// ---------------------------------------------------------------------------------------------

// Bytes of plain values, vectors and strings, appended in order. Both sides of a job run the
// same program, so values are copied as they are (doubles bit for bit).
class Packer {
  public:
    template <class T>
    requires std::is_trivially_copyable_v<T>
    void put(const T& value) {
        const char* p = reinterpret_cast<const char*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    template <class T>
    requires std::is_trivially_copyable_v<T>
    void put_vector(const std::vector<T>& values) {
        put(values.size());
        if (values.empty()) return;
        const char* p = reinterpret_cast<const char*>(values.data());
        bytes.insert(bytes.end(), p, p + values.size() * sizeof(T));
    }
    void put_string(const std::string& text) {
        put(text.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
    }

    std::vector<char> bytes;
};

// Reads back what a Packer wrote, in the same order. A message shorter than what is read
// (a fault of the program) raises std::runtime_error.
class Unpacker {
  public:
    explicit Unpacker(const std::vector<char>& bytes) : bytes_(bytes) {}

    template <class T>
    requires std::is_trivially_copyable_v<T> T get() {
        T value;
        std::memcpy(static_cast<void*>(&value), take(sizeof(T)), sizeof(T));
        return value;
    }
    template <class T>
    requires std::is_trivially_copyable_v<T> std::vector<T> get_vector() {
        const auto count = get<std::size_t>();
        if (count > (bytes_.size() - pos_) / sizeof(T)) short_message();
        std::vector<T> values(count);
        const char* p = take(count * sizeof(T));
        if (count > 0) std::memcpy(static_cast<void*>(values.data()), p, count * sizeof(T));
        return values;
    }
    std::string get_string() {
        const auto count = get<std::size_t>();
        const char* p = take(count);
        return count > 0 ? std::string(p, count) : std::string();
    }
    bool done() const { return pos_ == bytes_.size(); }

  private:
    const char* take(std::size_t count) {
        if (count > bytes_.size() - pos_) short_message();
        const char* p = bytes_.data() + pos_;
        pos_ += count;
        return p;
    }
    [[noreturn]] static void short_message() {
        throw std::runtime_error("message from another process too short");
    }

    const std::vector<char>& bytes_;
    std::size_t pos_ = 0;
};

// The packing of an item's result for the spread batches (state/distributed_batches.h): plain
// values as they are; a result holding vectors gets its own pack / unpack beside its type.
template <class T>
requires std::is_trivially_copyable_v<T>
void pack(Packer& packer, const T& value) {
    packer.put(value);
}
template <class T>
requires std::is_trivially_copyable_v<T>
void unpack(Unpacker& unpacker, T& value) {
    value = unpacker.template get<T>();
}

// ---------------------------------------------------------------------------------------------
// The processes of the job
// ---------------------------------------------------------------------------------------------

enum class ProcessRole {
    alone,       // no launcher (or no MPI build): the ordinary program
    coordinator, // process 0 of a job: the program
    helper,      // another process of a job: computes shares of stages
};

// Joins the job when the program was started by an MPI launcher (its environment names the
// process's rank), with MPI_Init_thread; otherwise does nothing and gives alone. Call first in
// main.
ProcessRole start_distributed(int* argc, char*** argv);

// This process's number in the job (0 for the coordinator and when alone) and the number of
// processes (1 when alone).
int distributed_rank();
int distributed_ranks();

// Ends the coordinator's part of the job when the program ends with `status`: tells the helpers
// to stop and leaves the job, then returns status. When a stage was left unfinished (the
// program failed inside it, so the helpers may be waiting for it) the whole job is ended at
// once with status 1 instead. Does nothing when alone.
int end_distributed(int status);

// Ends the whole job at once with status 1 after printing "malvornw: process R: MESSAGE" on
// standard error: for a failure in a helper.
[[noreturn]] void fail_distributed(const std::string& message);

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

// What the coordinator sends for a stage: its kind (0 = stop), the items per batch of a spread
// batch loop, and everything the stage reads.
struct StageJob {
    int kind = 0;
    std::size_t batch_items = 0;
    std::vector<char> payload;
};

// Coordinator: sends the stage to every helper and opens it. Only when distributed_ranks() > 1.
void open_stage(const StageJob& job);

// Helper: waits for the next stage (without spinning a processor) and opens it; false when the
// coordinator ended the job.
bool wait_for_stage(StageJob& job);

// Closes the open stage: a helper first waits until the coordinator has taken everything it
// sent.
void close_stage();

// True while a stage is open on this process; its batch size.
bool stage_open();
std::size_t stage_batch_items();

// Closes the stage it was given, when the scope ends normally. A scope left by an exception
// leaves the stage open (unfinished), so that end_distributed ends the whole job.
class StageScope {
  public:
    explicit StageScope(bool opened) : opened_(opened) {}
    StageScope(StageScope&& other) noexcept : opened_(other.opened_) { other.opened_ = false; }
    StageScope(const StageScope&) = delete;
    StageScope& operator=(const StageScope&) = delete;
    StageScope& operator=(StageScope&&) = delete;
    ~StageScope() noexcept(false);

  private:
    bool opened_;
};

// Helper: sends bytes to the coordinator without waiting for it to take them (at most two
// messages are in flight; a third waits for the first).
void send_to_coordinator(std::vector<char> bytes);

// Coordinator: the next message from helper `rank` (messages from one helper arrive in the
// order sent).
std::vector<char> receive_from(int rank);

// The contiguous share of `count` items (0-based [first, end)) of process `rank` of `ranks`:
// the items in rank order, the shares' sizes differing by at most 1.
struct ItemShare {
    std::size_t first = 0;
    std::size_t end = 0;
};
inline ItemShare item_share(std::size_t count, int rank, int ranks) {
    const auto r = static_cast<std::size_t>(rank);
    const auto k = static_cast<std::size_t>(ranks);
    return {count * r / k, count * (r + 1) / k};
}

} // namespace malvorn
