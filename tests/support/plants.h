#pragma once
// Things a race folder unpacked from an archive (or a careless copy) can hold
// at the name of a file the program writes: a link out of the folder, a link
// to another of the race's files, a second name of a file elsewhere, a FIFO,
// a folder. plant() puts one there; Planted::verdict() says what the write did
// with it: refused with a message naming the file, or an ordinary file of the
// program's own put in its place (or the name left free). The files a plant
// leads to must keep their bytes either way.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vexal::test {

enum class Plant { LinkOut, LinkToAnotherRaceFile, HardLink, Fifo, Folder };

inline constexpr Plant kEveryPlant[] = {Plant::LinkOut, Plant::LinkToAnotherRaceFile, Plant::HardLink, Plant::Fifo,
                                        Plant::Folder};

inline const char* plantName(Plant p) {
    switch (p) {
        case Plant::LinkOut:
            return "link out of the folder";
        case Plant::LinkToAnotherRaceFile:
            return "link to another of the race's files";
        case Plant::HardLink:
            return "hard link to a file elsewhere";
        case Plant::Fifo:
            return "FIFO";
        case Plant::Folder:
            return "folder";
    }
    return "";
}

// Puts `plant` at `name` (removing what stood there); the files it leads
// to, with their bytes, go to `victims`. `other` is another of the race's
// files (it must exist), `elsewhere` a folder outside the race's.
inline void plantAt(Plant plant, const std::string& name, const std::string& other, const TempDir& elsewhere,
                    std::map<std::string, std::string>& victims) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove(name, ec);
    switch (plant) {
        case Plant::LinkOut: {
            const std::string victim = elsewhere.file(".bashrc");
            TempDir::writeFile(victim, "export PATH=/usr/bin\n");
            fs::create_symlink(victim, name);
            victims[victim] = TempDir::readFile(victim);
            break;
        }
        case Plant::LinkToAnotherRaceFile:
            fs::create_symlink(fs::path(other).filename(), name);
            victims[other] = TempDir::readFile(other);
            break;
        case Plant::HardLink: {
            const std::string victim = elsewhere.file("victim");
            TempDir::writeFile(victim, std::string(4096, 'v'));
            fs::create_hard_link(victim, name);
            victims[victim] = TempDir::readFile(victim);
            break;
        }
        case Plant::Fifo:
            EXPECT_EQ(::mkfifo(name.c_str(), 0600), 0) << name;
            break;
        case Plant::Folder:
            fs::create_directory(name);
            break;
    }
}

class Planted {
public:
    // Puts `plant` at `name`; `other` is another of the race's files (it must
    // exist), `elsewhere` a folder outside the race's.
    Planted(Plant plant, std::string name, const std::string& other, const TempDir& elsewhere)
        : plant_(plant), name_(std::move(name)) {
        plantAt(plant, name_, other, elsewhere, victims_);
    }

    const std::string& name() const { return name_; }

    // Whether every file the plant leads to kept its bytes (failing the test
    // for each that did not).
    bool victimsKept() const {
        bool kept = true;
        for (const auto& [victim, bytes] : victims_) {
            const bool same = TempDir::readFile(victim) == bytes;
            EXPECT_TRUE(same) << victim << " was written through " << name_;
            kept = kept && same;
        }
        return kept;
    }

    // What the write did, from whether it was refused and what was said:
    // "refused" (a message said names the file), "replaced" (an ordinary
    // file of one name, or nothing, stands there now), or "NEITHER".
    std::string verdict(bool refused, const std::vector<std::string>& said) const {
        namespace fs = std::filesystem;
        bool named = false;
        for (const std::string& s : said) named = named || s.find(name_) != std::string::npos;
        if (refused) return named ? "refused, the file named" : "NEITHER";
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(name_, ec);
        if (!fs::exists(st)) return "replaced, nothing left at the name";
        if (fs::is_regular_file(st) && fs::hard_link_count(name_, ec) == 1) return "replaced by an ordinary file";
        return named ? "refused, the file named" : "NEITHER";
    }

private:
    Plant plant_;
    std::string name_;
    std::map<std::string, std::string> victims_;
};

}  // namespace vexal::test
