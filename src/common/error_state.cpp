/*
 * Turns a caught exception into the number, description and source kept in ErrorState.
 * recordException rethrows it so that the catch clauses sort it by type, and each clause stores it
 * through record; file and system errors first pass through numberOfCondition. A new error
 * replaces the previous one, while ErrFlag and ErrAnswer stay untouched.
 */
#include "common/error_state.h"

#include <filesystem>
#include <ios>
#include <new>
#include <system_error>

namespace vexal {

namespace {

int numberOfCondition(const std::error_code& ec) {
    // Codes of other categories, such as that of streams, have values unrelated to errc.
    if (ec.category() != std::generic_category() && ec.category() != std::system_category()) return errnum::DeviceIo;
    // default_error_condition turns a platform code into its portable meaning, so one list serves
    // both categories; a condition without an entry counts as DeviceIo.
    switch (static_cast<std::errc>(ec.default_error_condition().value())) {
        case std::errc::no_such_file_or_directory:
            return errnum::FileNotFound;
        case std::errc::not_a_directory:
            return errnum::PathNotFound;
        case std::errc::permission_denied:
        case std::errc::operation_not_permitted:
        case std::errc::read_only_file_system:
            return errnum::PermissionDenied;
        case std::errc::file_exists:
            return errnum::FileExists;
        case std::errc::no_space_on_device:
            return errnum::DiskFull;
        case std::errc::filename_too_long:
        case std::errc::invalid_argument:
            return errnum::BadFileName;
        case std::errc::device_or_resource_busy:
        case std::errc::text_file_busy:
            return errnum::FileAlreadyOpen;
        case std::errc::is_a_directory:
            return errnum::PathFileAccess;
        case std::errc::not_enough_memory:
            return errnum::OutOfMemory;
        default:
            return errnum::DeviceIo;
    }
}

}  // namespace

void ErrorState::record(int number, const std::string& description, const std::string& source) {
    ErrNumber = number;
    ErrDesc = description;
    ErrSource = source;
}

// error must not be null, since it is rethrown. The specific types must be caught before
// std::exception, or their failures would be recorded as Internal.
void ErrorState::recordException(std::exception_ptr error, const std::string& defaultSource) {
    try {
        std::rethrow_exception(error);
    } catch (const VexalError& e) {
        // Only an empty source is replaced by defaultSource.
        record(e.number(), e.what(), e.source().empty() ? defaultSource : e.source());
    } catch (const std::filesystem::filesystem_error& e) {
        record(numberOfCondition(e.code()), e.what(), defaultSource);
    } catch (const std::system_error& e) {
        // std::ios_base::failure is a system_error too.
        record(numberOfCondition(e.code()), e.what(), defaultSource);
    } catch (const std::out_of_range& e) {
        record(errnum::Subscript, e.what(), defaultSource);
    } catch (const std::bad_alloc&) {
        record(errnum::OutOfMemory, "Out of memory", defaultSource);
    } catch (const std::exception& e) {
        record(errnum::Internal, e.what(), defaultSource);
    } catch (...) {
        record(errnum::Internal, "Unexpected error", defaultSource);
    }
}

}  // namespace vexal
