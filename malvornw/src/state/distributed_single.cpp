// The processes of a job in a build without MPI: always one process, no stage is ever open.
#include <cstdio>
#include <cstdlib>

#include "state/distributed.h"

namespace malvorn {

ProcessRole start_distributed(int*, char***) {
    return ProcessRole::alone;
}
int distributed_rank() {
    return 0;
}
int distributed_ranks() {
    return 1;
}
int end_distributed(int status) {
    return status;
}

void fail_distributed(const std::string& message) {
    std::fprintf(stderr, "malvornw: process 0: %s\n", message.c_str());
    std::exit(1);
}

void open_stage(const StageJob&) {}
bool wait_for_stage(StageJob&) {
    return false;
}
void close_stage() {}
bool stage_open() {
    return false;
}
std::size_t stage_batch_items() {
    return 0;
}
StageScope::~StageScope() noexcept(false) {}
void send_to_coordinator(std::vector<char>) {}
std::vector<char> receive_from(int) {
    return {};
}

} // namespace malvorn
