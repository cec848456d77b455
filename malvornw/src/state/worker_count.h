// How many workers the parallel loops (pairwise stages, tree-run distances, bootstrap trials)
// use: decided once per process and passed down to every loop.
//
// Contents: affinity_processors, cpu_max_limit, cfs_quota_limit, cgroup_processor_limit,
// usable_processors, WorkerChoice, choose_workers, worker_count.
//
// The default is every processor the process may run on: the processors of its affinity mask
// (so taskset, cpusets and batch schedulers limit it), fewer when the cgroup's CPU quota allows
// less (cgroup v2 cpu.max, v1 cpu.cfs_quota_us / cpu.cfs_period_us). The environment variable
// MALVORNW_THREADS sets the count explicitly; 1 gives the sequential loops. The output is the
// same byte for byte for every count.
#pragma once

#include <string>
#include <string_view>

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Processors
// ---------------------------------------------------------------------------------------------

// The processors of the process's affinity mask (sched_getaffinity), at least 1; the hardware
// count (at least 1) when the mask cannot be read.
unsigned affinity_processors();

// The processors a cgroup v2 quota allows, from the text of a cpu.max file ("QUOTA PERIOD" in
// microseconds, or "max PERIOD"): QUOTA / PERIOD rounded up, at least 1. 0 means no limit (also
// for text that is not in that form).
unsigned cpu_max_limit(std::string_view cpu_max);

// The same for cgroup v1, from the texts of cpu.cfs_quota_us and cpu.cfs_period_us; a negative
// quota (-1) means no limit (0).
unsigned cfs_quota_limit(std::string_view quota, std::string_view period);

// The tightest CPU quota of the process's cgroup and its ancestors, as a number of processors;
// 0 when none is set or none can be read. `self_cgroup` is the text of /proc/self/cgroup, whose
// paths are looked up under `root` (v2: ROOT/PATH/cpu.max; v1: ROOT/cpu/PATH or
// ROOT/cpu,cpuacct/PATH with the cfs files), from the process's own cgroup up to the root.
unsigned cgroup_processor_limit(std::string_view self_cgroup, const std::string& root);

// The default worker count: affinity_processors, lowered to the cgroup quota of this process
// (read from /proc/self/cgroup and /sys/fs/cgroup) when there is one.
unsigned usable_processors();

// ---------------------------------------------------------------------------------------------
// The worker count
// ---------------------------------------------------------------------------------------------

// Largest count MALVORNW_THREADS may ask for.
inline constexpr unsigned max_workers = 1024;

struct WorkerChoice {
    unsigned workers = 1;
    std::string complaint; // for standard error when the variable's value was refused; or empty
};

// The count from the value of MALVORNW_THREADS (null or empty: not set): a whole number from 1
// to max_workers is taken as it is (also above the processors: the user knows the machine);
// anything else is refused with a complaint and `usable` (the default) is used.
WorkerChoice choose_workers(const char* value, unsigned usable);

// The process's worker count: decided at the first call from MALVORNW_THREADS and
// usable_processors, the same for every later call. A refused value is reported once on
// standard error (standard output is left alone). Thread-safe.
unsigned worker_count();

} // namespace malvorn
