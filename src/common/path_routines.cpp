#include "common/path_routines.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/guarded_files.h"
#include "common/text_routines.h"

namespace fs = std::filesystem;

namespace vexal {

namespace {

constexpr std::string_view kSeparators = "\\/";
constexpr std::string_view kNameStops = "\\/:";

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Index where the last part (the file name, when it has a ".") begins.
size_t lastPartStart(std::string_view path) {
    size_t stop = path.find_last_of(kNameStops);
    return stop == std::string_view::npos ? 0 : stop + 1;
}

// Index of the "." that starts the file name's extension, npos when none. A
// "." in a folder name never counts, nor the leading "." of a hidden name
// (".vexal" is a name without extension).
size_t extensionDot(std::string_view path) {
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= lastPartStart(path)) return std::string_view::npos;
    return dot;
}

bool lastPartHasDot(std::string_view path) {
    return extensionDot(path) != std::string_view::npos;
}

// The separator a path already uses, for the ones we add.
char separatorOf(std::string_view path) {
    size_t last = path.find_last_of(kSeparators);
#ifdef _WIN32
    return last == std::string_view::npos ? '\\' : path[last];
#else
    return last == std::string_view::npos ? '/' : path[last];
#endif
}

bool hasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

fs::path toFsPath(std::string_view path) {
    return fs::path(fileSystemPath(path));
}

}  // namespace

std::string fileSystemPath(std::string_view path) {
    std::string p(path);
#ifndef _WIN32
    for (char& c : p)
        if (c == '\\') c = '/';
#endif
    return p;
}

std::string ChangeExt(std::string_view name, std::string_view extension) {
    if (name.empty() || isSeparator(name.back()) || name.back() == ':') return std::string(name);
    const size_t dot = extensionDot(name);
    std::string base = dot == std::string_view::npos ? std::string(name) : std::string(name.substr(0, dot));
    if (extension.empty()) return base + ".";
    std::string ext(extension);
    if (ext.find('.') == std::string::npos) ext.insert(ext.begin(), '.');
    return base + ext;
}

std::string ExtOf(std::string_view name) {
    const size_t dot = extensionDot(name);
    return dot == std::string_view::npos ? std::string() : upperAscii(name.substr(dot + 1));
}

std::string FolderOf(std::string_view path) {
    if (path.empty()) return "";
    std::string p(path);
    const size_t dot = extensionDot(p);
    if (dot != std::string::npos) {
        // The last part is a file name: keep what stands before it.
        const size_t start = lastPartStart(p);
        if (start > 0) p.resize(start);
    }
    if (!p.empty() && isSeparator(p.back())) return p;
    if (p.find_first_of(kSeparators) == std::string::npos) return p;
    // A path without a file name names a folder: it gains its final separator.
    size_t end = p.find_last_not_of(' ');
    p.resize(end == std::string::npos ? 0 : end + 1);
    return p + separatorOf(p);
}

namespace {

std::string splitPath(std::string_view path, std::string& drive, std::string& folder, bool keepSeparator) {
    std::string t = TrimStr(path);
    drive.clear();
    folder.clear();
    const size_t colon = t.find(':');
    if (colon != std::string::npos) {
        drive = t.substr(0, colon + 1);
        t = t.substr(colon + 1);
    }
    if (t.empty()) return "";
    const size_t sep = t.find_last_of(kSeparators);
    const bool dotted = lastPartHasDot(t);
    if (sep != std::string::npos) {
        if (sep + 1 == t.size()) {
            folder = keepSeparator ? t : t.substr(0, sep);
            return "";
        }
        if (!dotted) {
            folder = keepSeparator ? FolderOf(t) : t;
            return "";
        }
        folder = t.substr(0, keepSeparator ? sep + 1 : sep);
        return t.substr(sep + 1);
    }
    if (!dotted) {
        folder = t;
        return "";
    }
    return t;
}

}  // namespace

std::string SplitPath(std::string_view path, std::string& drive, std::string& folder) {
    return splitPath(path, drive, folder, false);
}

std::string SplitPathEx(std::string_view path, std::string& drive, std::string& folder) {
    return splitPath(path, drive, folder, true);
}

void MakePath(std::string_view path) {
    std::string t = TrimStr(path);
    if (t.empty()) return;
#ifndef _WIN32
    if (hasDrive(t)) return;  // no drive letters here: nothing to create
#endif
    if (!hasDrive(t) && !isSeparator(t.front())) t.insert(t.begin(), separatorOf(t));
    if (lastPartHasDot(t)) t.resize(lastPartStart(t));
    fs::path folder = toFsPath(t);
    // One level after the other; a level that exists or cannot be made is
    // passed over and the next one is still tried.
    fs::path sofar;
    for (const auto& part : folder) {
        sofar /= part;
        if (part == folder.root_name() || part == folder.root_directory()) continue;
        std::error_code ec;
        fs::create_directory(sofar, ec);
    }
}

int FileExists(std::string_view path, int* errFlag, std::string* why) {
    if (path.empty()) return 0;
    auto setFlag = [&](int v) {
        if (errFlag) *errFlag = v;
    };
    setFlag(0);
    // Missing (0, -1) and refused (0, 2) are findings; anything else is a
    // failure to look (-2, 1), reported with the file's name.
    auto failed = [&](const std::string& error) {
        setFlag(1);
        if (why) *why = error;
        return -2;
    };
    auto refused = [](int err) { return err == EACCES || err == EPERM; };
    const fs::path p = toFsPath(path);
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (st.type() == fs::file_type::not_found) {
        setFlag(-1);
        return 0;
    }
    if (st.type() == fs::file_type::none) {
        if (refused(ec.value())) {
            setFlag(2);
            return 0;
        }
        return failed("Cannot look at the file \"" + std::string(path) + "\": " + ec.message());
    }
    if (st.type() == fs::file_type::directory) {
        setFlag(2);
        return 0;
    }
    // Only an ordinary file counts, and it is looked at without waiting: a
    // FIFO or a device (which an open could wait on, or read without end)
    // is no file here, as a folder is not.
    if (st.type() != fs::file_type::regular) {
        setFlag(2);
        return 0;
    }
    guarded::Opened opened = guarded::open(std::string(path), guarded::OpenFor::Read);
    if (!opened) {
        if (opened.missing) {
            setFlag(-1);
            return 0;
        }
        if (refused(opened.err)) {
            setFlag(2);
            return 0;
        }
        return failed(opened.error);
    }
    guarded::closeFile(opened.fd);
    const auto size = fs::file_size(p, ec);
    if (ec) return failed("Cannot read the size of the file \"" + std::string(path) + "\": " + ec.message());
    return size > 0 ? 1 : -1;
}

void KillFile(std::string_view path) {
    const int found = FileExists(path);
    if (found == 1 || found == -1) fs::remove(toFsPath(path));
}

}  // namespace vexal
