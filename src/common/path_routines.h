#pragma once
// Paths and files. A race is a set of files sharing one name: the race file
// ".cfg", the racer file ".VXL", the timing log ".log" and the others. The
// extension is always the part after the last "." of the file name, never a
// "." in a folder name, so a race kept in a dotted folder (a hidden folder on
// Linux, "My.Races" on Windows) still names its siblings right. Both "\" and
// "/" separate folders; the case of a path is kept as given (Linux folders
// are case-sensitive).

#include <string>
#include <string_view>

namespace vexal {

// A path text as the file system takes it: on Linux "\" is an ordinary
// character of a name, so a folder separator written "\" becomes "/". On
// Windows the text is kept as given.
std::string fileSystemPath(std::string_view path);

// The name with its extension replaced: extension given with or without ".",
// "" leaves the name ending in ".". A name ending in a separator or ":" comes
// back unchanged. "c:\My.Races\race.cfg" + "VXL" -> "c:\My.Races\race.VXL".
std::string ChangeExt(std::string_view name, std::string_view extension);

// The file name's extension in upper case, "" when it has none.
std::string ExtOf(std::string_view name);

// The folder part of a path, ending in a separator whenever the path holds
// one. A last part with a "." is a file name; one without is a folder.
// "c:\Timing\Races\Downhill.cfg" and "c:\Timing\Races" -> "c:\Timing\Races\".
std::string FolderOf(std::string_view path);

// Splits a path into drive ("C:" or ""), folder (without its final separator)
// and file name (the result). A last part without "." is a folder.
std::string SplitPath(std::string_view path, std::string& drive, std::string& folder);

// As SplitPath, but the folder keeps its final separator (FolderOf).
std::string SplitPathEx(std::string_view path, std::string& drive, std::string& folder);

// Creates every missing folder of the path; a last part with a "." is a file
// name and is not created. A path without a drive or root starts at the root.
// Failures are ignored (a folder that exists, a drive that does not).
void MakePath(std::string_view path);

// 1 the file exists and holds something, -1 it exists and is empty, 0 it is
// missing or refused (*errFlag -1 missing, 2 access refused, or no ordinary
// file: a folder, a FIFO, a device), -2 any other failure (*errFlag 1; *why
// names the file and says what the system reported): a file that may well be
// there but cannot be opened now (no file handle left, a read error) is never
// said to be missing. An empty path gives 0. Nothing is waited on.
int FileExists(std::string_view path, int* errFlag = nullptr, std::string* why = nullptr);

// Deletes the file when FileExists finds it; a failed delete throws
// std::filesystem::filesystem_error.
void KillFile(std::string_view path);

}  // namespace vexal
