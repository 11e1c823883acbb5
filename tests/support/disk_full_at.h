#pragma once
// A disk that fills up, for tests: while a DiskFullAt lives, no file of the
// process may grow past the given size. A write that crosses it is taken
// only in part and then refused (EFBIG), as on a disk with a few bytes left.

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace vexal::test {

class DiskFullAt {
public:
    explicit DiskFullAt(std::uintmax_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(bytes), old_.rlim_max};
        ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~DiskFullAt() {
        setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    DiskFullAt(const DiskFullAt&) = delete;
    DiskFullAt& operator=(const DiskFullAt&) = delete;
    bool ok = false;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace vexal::test
