#pragma once
// What a race-file or racer-file routine hands back: success, or a failure with
// a message for the operator. These routines show no box of their own; the
// caller decides how to show the message (usually the common error box).

#include <optional>
#include <string>
#include <utility>

namespace vexal {

class [[nodiscard]] FileStatus {
public:
    FileStatus() = default;  // success
    static FileStatus failure(std::string message) {
        FileStatus s;
        s.ok_ = false;
        s.message_ = std::move(message);
        return s;
    }
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& message() const { return message_; }

private:
    bool ok_ = true;
    std::string message_;
};

template <class T>
class [[nodiscard]] FileResult {
public:
    FileResult(const T& value) : value_(value) {}        // NOLINT: implicit on purpose
    FileResult(T&& value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
    FileResult(FileStatus failure) : message_(failure.message()) {}
    static FileResult failure(std::string message) { return FileResult(FileStatus::failure(std::move(message))); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return message_; }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    FileStatus status() const { return ok() ? FileStatus() : FileStatus::failure(message_); }

private:
    std::optional<T> value_;
    std::string message_;
};

}  // namespace vexal
