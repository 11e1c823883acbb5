/*
 * Runs an external program to turn an HTML page into a PDF, and hands files to the desktop to
 * open. The conversion goes in stages: clear the target name, start, wait, judge the exit, check
 * the file. The first stage to fail returns its own message, and a default FileStatus means
 * success.
 */
#include "skicross/ui/process_pdf_converter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace vexal {

ProcessPdfConverter::ProcessPdfConverter(std::string program, int timeoutMs)
    : program_(std::move(program)), timeoutMs_(timeoutMs) {}

FileStatus ProcessPdfConverter::convert(const std::string& htmlPath, const std::string& pdfPath) {
    const QString pdf = QString::fromStdString(pdfPath);
    // Only a PDF written by this run counts: an older one goes first.
    if (QFile::exists(pdf) && !QFile::remove(pdf))
        return FileStatus::failure("The earlier print-out " + pdfPath + " cannot be replaced.");
    QProcess process;
    // Error text joins the normal output, so the one readAll below picks up both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList args = {"--quiet",
                              "--disable-javascript",
                              "--enable-local-file-access",
                              "-O",
                              "Landscape",
                              "-B",
                              "8",
                              "-T",
                              "8",
                              QString::fromStdString(htmlPath),
                              pdf};
    process.start(QString::fromStdString(program_), args);
    // Starting has its own 5 seconds, not counted in timeoutMs_, as the clock starts afterwards.
    if (!process.waitForStarted(5000))
        return FileStatus::failure("The PDF converter \"" + program_ + "\" cannot be started.");
    QElapsedTimer waited;
    waited.start();
    while (!process.waitForFinished(50)) {
        QCoreApplication::processEvents();
        if (waited.elapsed() > timeoutMs_) {
            process.kill();
            // Gives the killed process up to 2 seconds to end before its QProcess is destroyed on
            // return.
            process.waitForFinished(2000);
            // Whole seconds: 60000 gives 60, 1500 gives 1.
            return FileStatus::failure("The PDF converter did not finish within " + std::to_string(timeoutMs_ / 1000) +
                                       " seconds.");
        }
    }
    // Trimmed, so output of blanks alone counts as none and the message ends in a full stop.
    const std::string output = QString::fromLocal8Bit(process.readAll()).trimmed().toStdString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return FileStatus::failure("The PDF converter ended with code " + std::to_string(process.exitCode()) +
                                   (output.empty() ? std::string(".") : ": " + output));
    const QFileInfo made(pdf);
    // Exit code 0 is not enough: an empty file fails too.
    if (!made.exists() || made.size() == 0) return FileStatus::failure("The PDF converter wrote no PDF.");
    return {};
}

void openInDesktopViewer(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace vexal
