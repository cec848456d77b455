// How many workers the parallel loops use, decided once per process.
//
// Contents: reading numbers and files; the affinity mask; cgroup quotas; the choice from
// MALVORNW_THREADS; the process's count.
#include "state/worker_count.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

namespace malvorn {

namespace {

// A whole number of decimal digits only (no sign, no blanks), within unsigned long long;
// false for anything else.
bool parse_count(std::string_view text, unsigned long long& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long long>(c - '0');
    }
    return true;
}

// The text without blanks and line feeds at either end.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\n");
    return text.substr(first, last - first + 1);
}

// Processors for a quota over a period: rounded up, at least 1; 0 when either is not a
// positive number.
unsigned quota_processors(std::string_view quota, std::string_view period) {
    unsigned long long q = 0, p = 0;
    if (!parse_count(quota, q) || !parse_count(period, p) || q == 0 || p == 0) return 0;
    const unsigned long long n = q / p + (q % p != 0 ? 1 : 0);
    return static_cast<unsigned>(
        std::clamp<unsigned long long>(n, 1, std::numeric_limits<unsigned>::max()));
}

// The whole of a small file; false when it cannot be read.
bool read_small_file(const std::string& path, std::string& text) {
    std::ifstream in(path);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// The cgroup path and its ancestors, from the path itself up to "" (the root).
std::vector<std::string> path_and_ancestors(std::string_view path) {
    std::vector<std::string> paths;
    std::string p(trimmed(path));
    while (!p.empty() && p.back() == '/') p.pop_back();
    for (;;) {
        paths.push_back(p);
        if (p.empty()) break;
        const auto slash = p.rfind('/');
        p = slash == std::string::npos ? std::string() : p.substr(0, slash);
    }
    return paths;
}

// The smaller of two limits, 0 meaning none.
unsigned tighter(unsigned a, unsigned b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return std::min(a, b);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Processors
// ---------------------------------------------------------------------------------------------

unsigned affinity_processors() {
    // The mask is sized for many processors: a fixed cpu_set_t holds only 1024.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 4) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        if (sched_getaffinity(0, size, set) == 0) {
            const int count = CPU_COUNT_S(size, set);
            CPU_FREE(set);
            return static_cast<unsigned>(std::max(count, 1));
        }
        CPU_FREE(set);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned cpu_max_limit(std::string_view cpu_max) {
    const std::string_view text = trimmed(cpu_max);
    const auto blank = text.find(' ');
    if (blank == std::string_view::npos) return 0;
    return quota_processors(text.substr(0, blank), trimmed(text.substr(blank + 1)));
}

unsigned cfs_quota_limit(std::string_view quota, std::string_view period) {
    return quota_processors(trimmed(quota), trimmed(period));
}

unsigned cgroup_processor_limit(std::string_view self_cgroup, const std::string& root) {
    unsigned limit = 0;
    std::istringstream lines{std::string(self_cgroup)};
    std::string line;
    while (std::getline(lines, line)) {
        // hierarchy-id:controllers:path
        const auto first = line.find(':');
        const auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        std::string text, quota, period;
        if (controllers.empty()) { // cgroup v2
            for (const std::string& p : path_and_ancestors(path))
                if (read_small_file(root + p + "/cpu.max", text))
                    limit = tighter(limit, cpu_max_limit(text));
            continue;
        }
        const std::string list = "," + controllers + ",";
        if (list.find(",cpu,") == std::string::npos) continue;
        for (const std::string& mount : {root + "/" + controllers, root + "/cpu"})
            for (const std::string& p : path_and_ancestors(path))
                if (read_small_file(mount + p + "/cpu.cfs_quota_us", quota) &&
                    read_small_file(mount + p + "/cpu.cfs_period_us", period))
                    limit = tighter(limit, cfs_quota_limit(quota, period));
    }
    return limit;
}

unsigned usable_processors() {
    const unsigned processors = affinity_processors();
    std::string self;
    if (!read_small_file("/proc/self/cgroup", self)) return processors;
    return tighter(processors, cgroup_processor_limit(self, "/sys/fs/cgroup"));
}

// ---------------------------------------------------------------------------------------------
// The worker count
// ---------------------------------------------------------------------------------------------

WorkerChoice choose_workers(const char* value, unsigned usable) {
    WorkerChoice choice;
    choice.workers = std::max(usable, 1u);
    if (value == nullptr || *value == '\0') return choice;
    unsigned long long n = 0;
    if (parse_count(value, n) && n >= 1 && n <= max_workers) {
        choice.workers = static_cast<unsigned>(n);
        return choice;
    }
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "malvornw: MALVORNW_THREADS must be a whole number from 1 to %u, not \"%.40s\";"
                  " using %u\n",
                  max_workers, value, choice.workers);
    choice.complaint = buffer;
    return choice;
}

unsigned worker_count() {
    static const unsigned workers = [] {
        const WorkerChoice choice =
            choose_workers(std::getenv("MALVORNW_THREADS"), usable_processors());
        if (!choice.complaint.empty()) std::fputs(choice.complaint.c_str(), stderr);
        return choice.workers;
    }();
    return workers;
}

} // namespace malvorn
