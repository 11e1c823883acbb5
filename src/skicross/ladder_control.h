#pragma once
// Which ladder files belong to a ski cross race: the ladder control file
// beside each qualification race file (extension "ini": its own path and its
// partner race's control path, the men's and the ladies' ladder file), and
// the sibling product's ladder input copied into a ladder file of the race
// folder.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "racefiles/file_result.h"

namespace vexal {

class Boxes;
class SettingsStore;

// The lines of one section of a Windows-style INI file (section names in
// any letter case): trimmed, empty and comment lines left out. Nothing for
// a missing file or section.
std::vector<std::string> readIniSection(const std::string& path, const std::string& section);

struct LadderFiles {
    std::string mens;    // the men's ladder file ("MLD"); empty: none
    std::string ladies;  // the ladies' ladder file ("FLD")
};

// Reads the race's control file (racePath may be the control file itself):
// own and other get the two control paths, files the ladder paths it names
// (a path not named keeps its value). Result: "" no control file, "N" no
// ladder named, "B" both, "M" men only, "F" ladies only, "True" when a
// missing ladder was found in the other race's control file.
std::string ReadLadderControl(const std::string& racePath, std::string& own, std::string& other, LadderFiles& files);
// Writes the seven lines to first and, when not blank, to second.
FileStatus WriteLadderControl(const std::string& first, const std::string& second, const LadderFiles& files);

// The open dialog: title, filter, start folder; the chosen path, nullopt
// when cancelled.
using LadderOpenDialog = std::function<std::optional<std::string>(const std::string& title, const std::string& filter,
                                                                  const std::string& folder)>;

// Copies the sibling product's ladder input ("Mrc", "Frc") into the ladder
// file of raceFolder ("MLD", "FLD") and notes it in files; gender is "Mens",
// "Ladies" or "OTHER Genders". False when cancelled or refused.
bool LoadLadderInput(Boxes& boxes, SettingsStore& settings, const LadderOpenDialog& dialog,
                     const std::string& raceFolder, const std::string& gender, LadderFiles& files);

}  // namespace vexal
