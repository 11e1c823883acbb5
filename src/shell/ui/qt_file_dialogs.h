#pragma once
// The file dialogs and the folder picker of the Qt program behind the core's
// FileDialogPort.

#include <QString>
#include <string>

#include "shell/pickers.h"

class QWidget;

namespace vexal {

class Boxes;

// A filter as the program writes it, description and pattern list pairs
// joined by "|", as Qt writes it: "Ladders (*.Mrc,*.Frc)|*.Mrc;*.Frc|All
// (*.*)|*.*" becomes "Ladders (*.Mrc *.Frc);;All (*)". The brackets Qt reads
// its patterns from are always written from the pattern list, whatever the
// description shows.
QString qtFileFilter(const std::string& filter);

// The extension of the filter's first pattern when it names one kind of
// file ("Vexal Race (*.cfg)|*.cfg" -> "cfg"); "" for "*.*" or a pattern
// with wildcards in its extension.
QString firstExtension(const std::string& filter);

class QtFileDialogs : public FileDialogPort {
public:
    // documentsFolder: where a dialog opens when the folder it is given does
    // not exist on this machine (an empty or a Windows path) and no folder
    // has been chosen yet.
    QtFileDialogs(Boxes& boxes, QWidget* owner, std::string documentsFolder)
        : boxes_(boxes), owner_(owner), documents_(std::move(documentsFolder)) {}

    std::optional<std::string> saveFileName(const std::string& title, const std::string& filter,
                                            const std::string& initialFolder) override;
    std::optional<std::string> openFileName(const std::string& title, const std::string& filter,
                                            const std::string& initialFolder) override;
    std::optional<std::string> openOrNewFileName(const std::string& title, const std::string& filter,
                                                 const std::string& initialFolder) override;
    std::optional<std::string> pickFolder(const std::string& title, const std::string& pattern,
                                          const std::string& startFolder) override;

    // Where a dialog given this folder (or file path) opens: the folder when
    // it exists, with the file's name kept; else the folder last chosen in a
    // dialog, else the documents folder.
    QString startIn(const std::string& given) const;
    // A file the operator chose: its folder is where the next dialog opens
    // when it is given none that exists.
    void remember(const QString& chosen);

private:
    Boxes& boxes_;
    QWidget* owner_;
    std::string documents_;
    QString lastFolder_;
};

}  // namespace vexal
