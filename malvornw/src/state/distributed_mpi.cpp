// The processes of a job over MPI (built with MALVORN_MPI).
//
// Only the main thread of each process calls MPI (MPI_THREAD_FUNNELED): the workers compute,
// the main thread sends and receives between batches.
#include <mpi.h>

#include <time.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <limits>
#include <string>
#include <utility>

#include "state/distributed.h"

namespace malvorn {

namespace {

constexpr int result_tag = 1;
// Largest piece of a stage's payload sent in one broadcast (MPI counts are int).
constexpr std::size_t payload_piece = std::size_t{1} << 30;

struct JobState {
    ProcessRole role = ProcessRole::alone;
    int rank = 0;
    int ranks = 1;
    bool open = false;
    std::size_t batch_items = 0;
    // A helper's sends still in flight, with their buffers.
    std::deque<std::pair<MPI_Request, std::vector<char>>> sends;
    bool ended = false;
};

JobState& job_state() {
    static JobState state;
    return state;
}

// Started by a launcher: Open MPI's and PMIx's (also srun's) variables naming the rank.
bool launched() {
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK"})
        if (const char* v = std::getenv(name); v != nullptr && *v != '\0') return true;
    return false;
}

void check(int code, const char* what) {
    if (code == MPI_SUCCESS) return;
    char text[MPI_MAX_ERROR_STRING];
    int length = 0;
    MPI_Error_string(code, text, &length);
    fail_distributed(std::string(what) + ": " +
                     std::string(text, static_cast<std::size_t>(length)));
}

// Sleeps between two looks at something awaited, so that a waiting process leaves its processor
// to the workers of the others: 50 microseconds at first, doubling up to 2 milliseconds.
class Pauses {
  public:
    void pause() {
        const timespec t{0, nanoseconds_};
        nanosleep(&t, nullptr);
        nanoseconds_ = std::min(nanoseconds_ * 2, 2000000L);
    }

  private:
    long nanoseconds_ = 50000;
};

// Waits for a request without spinning.
void wait_gently(MPI_Request& request) {
    Pauses pauses;
    for (int done = 0;;) {
        check(MPI_Test(&request, &done, MPI_STATUS_IGNORE), "MPI_Test");
        if (done != 0) return;
        pauses.pause();
    }
}

// The fixed part of a stage message: kind, batch items, payload bytes.
void broadcast_header(std::uint64_t (&header)[3], bool gently) {
    MPI_Request request;
    check(MPI_Ibcast(header, 3, MPI_UINT64_T, 0, MPI_COMM_WORLD, &request), "MPI_Ibcast");
    if (gently)
        wait_gently(request);
    else
        check(MPI_Wait(&request, MPI_STATUS_IGNORE), "MPI_Wait");
}

void broadcast_payload(char* data, std::size_t size) {
    for (std::size_t at = 0; at < size; at += payload_piece) {
        const std::size_t piece = std::min(payload_piece, size - at);
        check(MPI_Bcast(data + at, static_cast<int>(piece), MPI_CHAR, 0, MPI_COMM_WORLD),
              "MPI_Bcast");
    }
}

// For the tests of a failing helper: MALVORNW_TEST_HELPER_FAILURE=abort makes helper 1 fail
// (as with an exception) and =kill makes it kill itself, when it sends its first results.
void test_failure_hook() {
    if (job_state().rank != 1) return;
    const char* v = std::getenv("MALVORNW_TEST_HELPER_FAILURE");
    if (v == nullptr) return;
    const std::string how(v);
    if (how == "kill") std::raise(SIGKILL);
    if (how == "abort") throw std::runtime_error("failure asked for by the test hook");
}

} // namespace

ProcessRole start_distributed(int* argc, char*** argv) {
    JobState& s = job_state();
    if (!launched()) return s.role;
    int provided = 0;
    if (MPI_Init_thread(argc, argv, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) {
        std::fprintf(stderr, "malvornw: cannot join the MPI job\n");
        std::exit(1);
    }
    MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
    MPI_Comm_rank(MPI_COMM_WORLD, &s.rank);
    MPI_Comm_size(MPI_COMM_WORLD, &s.ranks);
    s.role = s.rank == 0 ? ProcessRole::coordinator : ProcessRole::helper;
    return s.role;
}

int distributed_rank() {
    return job_state().rank;
}
int distributed_ranks() {
    return job_state().ranks;
}

int end_distributed(int status) {
    JobState& s = job_state();
    if (s.role == ProcessRole::alone || s.ended) return status;
    s.ended = true;
    if (s.open) {
        // The program failed inside a stage: the helpers may be waiting for its messages.
        std::cout.flush();
        std::fflush(stdout);
        MPI_Abort(MPI_COMM_WORLD, 1);
        std::_Exit(1);
    }
    if (s.role == ProcessRole::coordinator && s.ranks > 1) {
        std::uint64_t header[3] = {0, 0, 0};
        broadcast_header(header, false);
    }
    MPI_Finalize();
    return status;
}

void fail_distributed(const std::string& message) {
    std::fprintf(stderr, "malvornw: process %d: %s\n", job_state().rank, message.c_str());
    std::fflush(stderr);
    std::cout.flush();
    std::fflush(stdout);
    MPI_Abort(MPI_COMM_WORLD, 1);
    std::_Exit(1);
}

void open_stage(const StageJob& job) {
    JobState& s = job_state();
    std::uint64_t header[3] = {static_cast<std::uint64_t>(job.kind), job.batch_items,
                               job.payload.size()};
    s.open = true;
    s.batch_items = job.batch_items;
    broadcast_header(header, false);
    broadcast_payload(const_cast<char*>(job.payload.data()), job.payload.size());
}

bool wait_for_stage(StageJob& job) {
    JobState& s = job_state();
    std::uint64_t header[3] = {0, 0, 0};
    broadcast_header(header, true);
    if (header[0] == 0) return false;
    job.kind = static_cast<int>(header[0]);
    job.batch_items = static_cast<std::size_t>(header[1]);
    job.payload.assign(static_cast<std::size_t>(header[2]), '\0');
    broadcast_payload(job.payload.data(), job.payload.size());
    s.open = true;
    s.batch_items = job.batch_items;
    return true;
}

void close_stage() {
    JobState& s = job_state();
    while (!s.sends.empty()) {
        wait_gently(s.sends.front().first);
        s.sends.pop_front();
    }
    s.open = false;
    s.batch_items = 0;
}

bool stage_open() {
    return job_state().open;
}
std::size_t stage_batch_items() {
    return job_state().batch_items;
}

StageScope::~StageScope() noexcept(false) {
    if (opened_ && std::uncaught_exceptions() == 0) close_stage();
}

void send_to_coordinator(std::vector<char> bytes) {
    JobState& s = job_state();
    test_failure_hook();
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("results too large for one message");
    while (s.sends.size() >= 2) {
        wait_gently(s.sends.front().first);
        s.sends.pop_front();
    }
    s.sends.emplace_back(MPI_REQUEST_NULL, std::move(bytes));
    auto& [request, buffer] = s.sends.back();
    check(MPI_Isend(buffer.data(), static_cast<int>(buffer.size()), MPI_CHAR, 0, result_tag,
                    MPI_COMM_WORLD, &request),
          "MPI_Isend");
}

std::vector<char> receive_from(int rank) {
    // Looked for gently: the helpers on this machine need the processors meanwhile.
    MPI_Status status;
    Pauses pauses;
    for (int found = 0;;) {
        check(MPI_Iprobe(rank, result_tag, MPI_COMM_WORLD, &found, &status), "MPI_Iprobe");
        if (found != 0) break;
        pauses.pause();
    }
    int count = 0;
    check(MPI_Get_count(&status, MPI_CHAR, &count), "MPI_Get_count");
    std::vector<char> bytes(static_cast<std::size_t>(count));
    check(MPI_Recv(bytes.data(), count, MPI_CHAR, rank, result_tag, MPI_COMM_WORLD,
                   MPI_STATUS_IGNORE),
          "MPI_Recv");
    return bytes;
}

} // namespace malvorn
