/*
 * Makes a uniquely named folder for one test and deletes it in the destructor, with static helpers
 * that write and read whole files as raw bytes. The helpers throw when a file cannot be opened, so
 * a test stops there instead of going on with empty content.
 */
#include "temp_dir.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vexal::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("vexal-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        // False means the name is already taken, so the next attempt draws a new one; other errors
        // throw at once.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps CR LF as given, which readLines depends on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string TempDir::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> TempDir::readLines(const std::string& path) {
    const std::string bytes = readFile(path);
    std::vector<std::string> out;
    std::size_t from = 0;
    // "a\r\n\r\nb" gives "a" and an empty line; "b" has no CR LF after it and is dropped.
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", from)) {
        out.push_back(bytes.substr(from, at - from));
        from = at + 2;
    }
    return out;
}

}  // namespace vexal::test
