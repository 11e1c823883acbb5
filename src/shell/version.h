#pragma once
// The program's version and the texts made from it, and the comparison of
// version texts of the digits-and-dots form ("2.2.13").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexal {

inline constexpr int VersionMajor = 2;
inline constexpr int VersionMinor = 2;
inline constexpr int VersionRevision = 13;

// "2.2.13": the three numbers joined by "."; the main window's caption and
// the live heartbeat carry it.
std::string makeVersionNumber(int major, int minor, int revision);
// " 2.2.13": the same with one leading blank, as report footers and the
// ladder print show it.
std::string makeVersionText(int major, int minor, int revision);
// "Vexal  v2.2.13": the program's name, two blanks, "v" and the version.
std::string makeProgramTitle(std::string_view programName, std::string_view versionNumber);

// The numbers of a version text made only of digits and dots ("2.2.13",
// "10", "2.3"), or nothing for anything else (letters, blanks, empty parts,
// a leading or trailing dot, more than 8 parts, a part of more than 9 digits).
std::optional<std::vector<long>> parseVersion(std::string_view text);

// -1, 0 or 1 as a is older than, the same as or newer than b; missing parts
// count as 0, so "2.2" equals "2.2.0".
int compareVersions(const std::vector<long>& a, const std::vector<long>& b);

}  // namespace vexal
