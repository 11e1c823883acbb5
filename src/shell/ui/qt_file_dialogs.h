#pragma once
// The file dialogs and the folder picker of the Qt program behind the core's
// FileDialogPort.

#include <QString>

#include "shell/pickers.h"

class QWidget;

namespace vexal {

class Boxes;

// "Vexal Race (*.cfg)|*.cfg|All (*.*)|*.*" as Qt writes a filter:
// "Vexal Race (*.cfg);;All (*.*)". A description without its patterns in
// brackets gets them.
QString qtFileFilter(const std::string& filter);

class QtFileDialogs : public FileDialogPort {
public:
    QtFileDialogs(Boxes& boxes, QWidget* owner) : boxes_(boxes), owner_(owner) {}

    std::optional<std::string> saveFileName(const std::string& title, const std::string& filter,
                                            const std::string& initialFolder) override;
    std::optional<std::string> openFileName(const std::string& title, const std::string& filter,
                                            const std::string& initialFolder) override;
    std::optional<std::string> pickFolder(const std::string& title, const std::string& pattern,
                                          const std::string& startFolder) override;

private:
    Boxes& boxes_;
    QWidget* owner_;
};

}  // namespace vexal
