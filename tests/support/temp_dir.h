#pragma once
// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.

#include <filesystem>
#include <string>
#include <vector>

namespace vexal::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path()/name as a string.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    static void writeFile(const std::string& path, const std::string& bytes);
    static std::string readFile(const std::string& path);
    // The file's lines that end in CR LF, without it; a last line still
    // being written (no CR LF yet) is left out.
    static std::vector<std::string> readLines(const std::string& path);

private:
    std::filesystem::path path_;
};

}  // namespace vexal::test
