#pragma once
// Files that come with a sibling race file (its race header ".HDR", the
// backup ".RBK"): the same name with another extension. The sibling product
// makes them on Windows, so an existing companion is found whatever the case
// of its name; a new one takes the extension as given.

#include <string>

#include "racefiles/file_result.h"

namespace vexal {

// The companion of path with extension ext: an existing file of that name in
// any case, else the path with its extension replaced.
std::string companionFile(const std::string& path, const std::string& ext);

// Replaces a file's contents through a temporary file beside it, so a failed
// write leaves the file as it was.
FileStatus replaceFileBytes(const std::string& path, const std::string& bytes);

}  // namespace vexal
