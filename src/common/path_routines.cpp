#include "common/path_routines.h"

namespace vexal {
std::string ChangeExt(std::string_view n, std::string_view) { return std::string(n); }
std::string ExtOf(std::string_view) { return {}; }
std::string FolderOf(std::string_view) { return {}; }
std::string SplitPath(std::string_view, std::string& d, std::string& f) { d.clear(); f.clear(); return {}; }
std::string SplitPathEx(std::string_view, std::string& d, std::string& f) { d.clear(); f.clear(); return {}; }
void MakePath(std::string_view) {}
int FileExists(std::string_view, int*) { return 0; }
void KillFile(std::string_view) {}
std::string FindFolderOnDrives(std::string_view, std::string_view) { return {}; }
}  // namespace vexal
