#pragma once
// File name patterns as the program writes them ("*.Mrc;*.Frc", "*.*") and
// as Qt's file dialogs and file lists take them. A Windows pattern list is
// cut at ";" only, and "*.*" there means every file, with or without a
// point in its name.

#include <QString>
#include <QStringList>

namespace vexal {

// "*.Mrc;*.Frc" -> {"*.Mrc", "*.Frc"}; "*.*" -> {"*"}.
QStringList qtNamePatterns(const QString& windowsPatterns);

}  // namespace vexal
