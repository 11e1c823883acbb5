#include "platform/file_patterns.h"

namespace vexal {

QStringList qtNamePatterns(const QString& windowsPatterns) {
    QStringList out;
    for (const QString& part : windowsPatterns.split(';', Qt::SkipEmptyParts)) {
        QString p = part.trimmed();
        if (p.isEmpty()) continue;
        // Qt reads "*.*" as names holding a point; the operator means every file.
        if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
        if (!out.contains(p)) out << p;
    }
    return out;
}

}  // namespace vexal
