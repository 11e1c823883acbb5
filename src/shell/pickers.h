#pragma once
// Choosing where files go: the save-file and open-file dialogs and the folder
// picker, each remembering its folder per purpose in the settings store
// (section "Paths", key chosen by the caller), and the program's home folder
// derived from a path.

#include <optional>
#include <string>

#include "common/boxes.h"
#include "common/settings_store.h"

namespace vexal {

// The window system's file dialogs and the folder picker. The Qt program
// shows its dialogs; tests script the answers. Filters are written
// "Vexal Race (*.cfg)|*.cfg" (description and pattern pairs joined by "|").
class FileDialogPort {
public:
    virtual ~FileDialogPort() = default;
    // The chosen path, nullopt when the operator cancelled.
    virtual std::optional<std::string> saveFileName(const std::string& title, const std::string& filter,
                                                    const std::string& initialFolder) = 0;
    virtual std::optional<std::string> openFileName(const std::string& title, const std::string& filter,
                                                    const std::string& initialFolder) = 0;
    // An open dialog that also takes the name of a file not made yet (a
    // race to be created under that name): the chosen path, nullopt when the
    // operator cancelled.
    virtual std::optional<std::string> openOrNewFileName(const std::string& title, const std::string& filter,
                                                         const std::string& initialFolder) = 0;
    // The folder picker (tree, files matching pattern, new folder): the chosen
    // folder, nullopt when cancelled or closed.
    virtual std::optional<std::string> pickFolder(const std::string& title, const std::string& pattern,
                                                  const std::string& startFolder) = 0;
};

// The extension a filter's first pattern names ("cfg" for "...|*.cfg"), ""
// when it names none.
std::string filterExtension(const std::string& filter);

// The program's home folder, ending in a separator: the folder the settings
// name ("Vexal Path") as it is written, or, when they name none, "Vexal" in
// the operator's documents folder.
std::string HomeFolder(const std::string& namedFolder, const std::string& documentsFolder);

class Pickers {
public:
    Pickers(Boxes& boxes, SettingsStore& settings, FileDialogPort& dialogs);

    // The folder picker starting at the folder stored under key (the file
    // system's root when that folder does not exist). The chosen folder is
    // stored when it differs from the stored one; "" when cancelled.
    std::string PickFolder(const std::string& title, const std::string& pattern, const std::string& key);

    // The save dialog until an acceptable path is chosen: a name holding
    // , . / \ : ; is refused (message 117); with existCheck an existing file
    // that holds something is refused (message 119), with wholeRaceSet also
    // any file of the race set of that name. The answer is the folder, the
    // name in upper case and the extension (the filter's when none was
    // typed). Cancel answers "" with ErrFlag 1.
    std::string PickSaveFile(const std::string& title, const std::string& filter, const std::string& key,
                             int existCheck, bool wholeRaceSet = false);

    FileDialogPort& dialogs() { return dialogs_; }

private:
    Boxes& boxes_;
    SettingsStore& settings_;
    FileDialogPort& dialogs_;
};

}  // namespace vexal
