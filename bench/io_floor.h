#pragma once
// The least a timer line can cost on this machine, measured in the same run
// as the line: one read and one write of a racer record and one line appended
// to a log, made straight with the system's calls (no program code between),
// in processor microseconds. A line's cost is read against it, so that a
// figure taken on a busy machine compares with one taken on a quiet one.

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace vexal::bench {

inline double ioFloorCpuUs(const std::filesystem::path& dir, int recordSize, int rounds = 20000) {
    std::filesystem::create_directories(dir);
    const std::string records = (dir / "floor.VXL").string();
    const std::string log = (dir / "floor.log").string();
    const int r = ::open(records.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int l = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (r < 0 || l < 0) return 0;
    std::string record(static_cast<std::size_t>(recordSize) * 999, ' ');
    if (::pwrite(r, record.data(), record.size(), 0) < 0) return 0;
    const std::string line = "   1 C1 10:01:05.50 Fini 1           \r\n";
    timespec a{}, b{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    for (int i = 0; i < rounds; ++i) {
        const off_t at = static_cast<off_t>(i % 999) * recordSize;
        if (::pread(r, record.data(), static_cast<std::size_t>(recordSize), at) < 0) break;
        record[0] = static_cast<char>('A' + i % 26);
        if (::pwrite(r, record.data(), static_cast<std::size_t>(recordSize), at) < 0) break;
        if (::write(l, line.data(), line.size()) < 0) break;
        if (i % 2000 == 1999) (void)::ftruncate(l, 0);
    }
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    ::close(r);
    ::close(l);
    std::filesystem::remove(records);
    std::filesystem::remove(log);
    return ((b.tv_sec - a.tv_sec) * 1e6 + (b.tv_nsec - a.tv_nsec) / 1e3) / rounds;
}

}  // namespace vexal::bench
