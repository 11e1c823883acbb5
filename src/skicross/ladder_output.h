#pragma once
// The completed ladder handed back to the sibling product: a copy of the
// ladder file under the name the operator chooses (extension "MdL" for the
// men, "FdL" for the ladies).

#include <functional>
#include <optional>
#include <string>

namespace vexal {

class Boxes;
class SettingsStore;

// The save dialog: title, filter, start folder and proposed name; the chosen
// path, nullopt when cancelled.
using LadderSaveDialog = std::function<std::optional<std::string>(const std::string& title, const std::string& filter,
                                                                  const std::string& folder, const std::string& name)>;

// Copies ladderFile to the chosen path (through a temporary file, so a
// failed copy leaves what stood there); true when the copy is in place. The
// ladder file itself is never a target: the copy would destroy it.
bool SaveLadderOutput(Boxes& boxes, SettingsStore& settings, const LadderSaveDialog& dialog,
                      const std::string& ladderFile, bool ladies);

}  // namespace vexal
