#pragma once
// The common error state and the errors routines throw. A routine that fails
// throws a VexalError (or lets a standard exception through); the operation's
// caller runs it under the error box with Boxes::runGuarded, which records the
// error here and lets the operator retry, ignore or abort.

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace vexal {

// Error numbers shown in the error box.
namespace errnum {
inline constexpr int OutOfMemory = 7;
inline constexpr int Subscript = 9;      // index outside the bounds of an array
inline constexpr int TypeMismatch = 13;  // a text that is not a number, ...
inline constexpr int Internal = 51;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int DeviceIo = 57;
inline constexpr int FileExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int FormUnloaded = 364;
inline constexpr int NotInList = 383;
inline constexpr int AlreadyShown = 400;
}  // namespace errnum

// A failure with the number, description and source the error box shows.
class VexalError : public std::runtime_error {
public:
    VexalError(int number, const std::string& description, std::string source = "Vexal")
        : std::runtime_error(description), number_(number), source_(std::move(source)) {}
    int number() const { return number_; }
    const std::string& source() const { return source_; }

private:
    int number_;
    std::string source_;
};

// Thrown by the error box when the operator chose Abort. Only the program's
// top level catches it (the main window's handlers, the start-up, and the
// application wherever an event is handed out) and ends the program; nothing
// else may swallow it.
class ProgramAborted : public std::exception {
public:
    const char* what() const noexcept override { return "program aborted by the operator"; }
};

struct ErrorState {
    int ErrNumber = 0;
    std::string ErrDesc;
    std::string ErrSource;
    // 0 no error outstanding, 1 an error was trapped and not retried; the
    // file routines also use -1 and 2.
    int ErrFlag = 0;
    // The operator's last answer: 4 Retry, 5 Ignore (3 Abort ends the program).
    int ErrAnswer = 0;

    // Records an error: number, description, source.
    void record(int number, const std::string& description, const std::string& source);
    // Records the exception in flight (inside a catch block, or the given
    // exception_ptr): VexalError keeps its own number, a filesystem or system
    // error gets the number of its condition, anything else "Internal".
    void recordException(std::exception_ptr error, const std::string& defaultSource = "Vexal");
};

// Answers of the error box.
inline constexpr int ErrAbort = 3;
inline constexpr int ErrRetry = 4;
inline constexpr int ErrIgnore = 5;

}  // namespace vexal
