#include "skicross/ui/weasyprint_converter.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "common/guarded_files.h"

namespace vexal {

namespace {

// Run by the interpreter in isolated mode (no PYTHON* variables, no user
// packages): the HTML file, read directly, becomes the PDF. Every URL the
// page names goes through fetch, which reads local files inside the
// templates' folder and refuses everything else (other files, any network).
constexpr const char* Script = R"PY(
import os, pathlib, sys
from urllib.parse import unquote, urlsplit
import weasyprint
folder, source, target = sys.argv[1:4]
root = os.path.realpath(folder)
def fetch(url, timeout=10, ssl_context=None):
    part = urlsplit(url)
    if part.scheme == "file" and not part.netloc:
        path = os.path.realpath(unquote(part.path))
        if os.path.commonpath([root, path]) == root:
            return weasyprint.default_url_fetcher(url, timeout, ssl_context)
    raise ValueError("outside the templates' folder: " + url)
weasyprint.HTML(filename=source, base_url=pathlib.Path(root).as_uri() + "/",
                url_fetcher=fetch).write_pdf(target)
)PY";

}  // namespace

WeasyPrintConverter::WeasyPrintConverter(std::string templateFolder, std::string python, int timeoutMs)
    : templateFolder_(std::move(templateFolder)), python_(std::move(python)), timeoutMs_(timeoutMs) {}

bool WeasyPrintConverter::convert(const std::string& htmlPath, const std::string& pdfPath, std::string& error) {
    namespace fs = std::filesystem;
    // A PDF left from an earlier print must not pass for this one. Whatever
    // stands at the name goes, never what a link there leads to (a link to a
    // file not there yet included); a folder there is the operator's to move.
    std::error_code ec;
    const fs::file_status there = fs::symlink_status(pdfPath, ec);
    if (fs::is_directory(there)) {
        error = "The earlier PDF " + pdfPath + " cannot be replaced: a folder stands at its name";
        return false;
    }
    if (fs::exists(there) && !fs::remove(pdfPath, ec)) {
        error = "The earlier PDF " + pdfPath + " cannot be replaced";
        return false;
    }
    // The converter writes into a folder of the program's own, which no one
    // else can plant anything in; the PDF then takes its place beside the
    // ladder whole, through the guarded access like every file the program
    // writes.
    QTemporaryDir work;
    if (!work.isValid()) {
        error = "No working folder for the PDF converter: " + work.errorString().toStdString();
        return false;
    }
    const QString pdf = work.filePath("print.pdf");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList args = {"-I",
                              "-c",
                              QString::fromUtf8(Script),
                              QString::fromStdString(templateFolder_),
                              QString::fromStdString(htmlPath),
                              pdf};
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    process.start(QString::fromStdString(python_), args);
    limit.start(timeoutMs_);
    if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.error() == QProcess::FailedToStart) {
        error = "The PDF converter (WeasyPrint under " + python_ + ") could not be started";
        return false;
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        error = "The PDF converter did not finish in time";
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // The last lines say why (a Python traceback ends with its cause).
        error = "The PDF converter ended with status " + std::to_string(process.exitCode()) + ": " +
                process.readAll().right(400).toStdString();
        return false;
    }
    const QFileInfo made(pdf);
    if (!made.exists() || made.size() == 0) {
        error = "The PDF converter wrote no PDF";
        return false;
    }
    if (std::string why; !guarded::copyReplacing(pdf.toStdString(), pdfPath, why)) {
        error = "The PDF " + pdfPath + " cannot be written: " + why;
        return false;
    }
    return true;
}

}  // namespace vexal
