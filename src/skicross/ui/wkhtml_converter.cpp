/*
 * Turns an HTML file into a PDF by running an outside program and waiting for it in a nested event
 * loop. convert() clears away the old output, starts the process beside a one-shot timer, then
 * checks the outcomes in order: not started, still running at the limit, bad exit, no PDF. The
 * first that applies fills error and returns false; on success error is left as it was.
 */
#include "skicross/ui/wkhtml_converter.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace vexal {

WkHtmlConverter::WkHtmlConverter(std::string templateFolder, std::string program, int timeoutMs)
    : templateFolder_(std::move(templateFolder)), program_(std::move(program)), timeoutMs_(timeoutMs) {}

bool WkHtmlConverter::convert(const std::string& htmlPath, const std::string& pdfPath, std::string& error) {
    const QString pdf = QString::fromStdString(pdfPath);
    // A PDF left from an earlier print must not pass for this one.
    if (QFile::exists(pdf) && !QFile::remove(pdf)) {
        error = "The earlier PDF " + pdfPath + " cannot be replaced";
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList args = {"--quiet",
                              "-O",
                              "Landscape",
                              "-B",
                              "8",
                              "-T",
                              "8",
                              "--disable-javascript",
                              "--allow",
                              QString::fromStdString(templateFolder_),
                              QString::fromStdString(htmlPath),
                              pdf};
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // A failed start does not emit finished, so errorOccurred has to end the loop for it; a crash
    // emits both and is left to finished.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    process.start(QString::fromStdString(program_), args);
    limit.start(timeoutMs_);
    // A start that fails at once calls quit() before the loop runs, where it has no effect; exec()
    // would then wait out the whole limit.
    if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.error() == QProcess::FailedToStart) {
        error = "The PDF converter " + program_ + " could not be started";
        return false;
    }
    // Still running here means the timer ended the loop. The kill may take 5 s more, so the
    // default limit bounds the wait at about 125 s.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        error = "The PDF converter did not finish in time";
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = "The PDF converter ended with status " + std::to_string(process.exitCode()) + ": " +
                process.readAll().left(400).toStdString();
        return false;
    }
    const QFileInfo made(pdf);
    if (!made.exists() || made.size() == 0) {
        error = "The PDF converter wrote no PDF";
        return false;
    }
    return true;
}

}  // namespace vexal
