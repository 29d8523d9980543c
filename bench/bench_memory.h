#pragma once
// Resident memory of the benchmark process, for counters in MB.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

// Resident set now (/proc/self/statm, in pages); 0 when it cannot be read.
inline double ResidentMB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    const int n = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    if (n != 2) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The largest resident set so far.
inline double PeakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

}  // namespace bench
