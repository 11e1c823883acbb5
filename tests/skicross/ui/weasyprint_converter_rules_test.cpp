// The ladder's PDF converter as the operator meets it when it goes wrong:
// a converter that hangs is stopped at its time limit and left running
// nowhere, one that cannot be started or that fails says so, and one that
// ends well but leaves no PDF (or an empty one) is not taken for a print.
// Whatever happens, a PDF from an earlier print never passes for this one.
//
// The interpreter the converter runs under is a small stand-in program
// here, one for each way a converter can behave.

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QWidget>
#include <cerrno>
#include <filesystem>
#include <string>

#include "skicross/ui/weasyprint_converter.h"
#include "support/temp_dir.h"
#include "support_qt/qt_app.h"

namespace vexal::test {
namespace {

// A program the converter runs as its interpreter: the script given, made
// executable. It is called as "<it> -I -c <script> <templates> <html> <pdf>",
// so the PDF it is to write is $6.
std::string standIn(const TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.file(name);
    TempDir::writeFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

bool processGone(const std::string& pidFile) {
    const std::string text = TempDir::readFile(pidFile);
    if (text.empty()) return false;
    const pid_t pid = static_cast<pid_t>(std::stol(text));
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

TEST(WeasyPrintConverterRules, WhatComesOutOfTheConverterIsAPrintOnlyWhenItIsOne) {
    if (!QApplication::instance()) testQtApp("test_skicross_ui");
    const std::string earlier = "%PDF- an earlier print";
    const struct Case {
        const char* what;
        const char* script;  // nullptr: no program at all under the interpreter's name
        int timeoutMs;
        const char* wrote;  // the PDF taken, or nullptr when none is
        const char* said;   // what the error says, in two parts
        const char* alsoSaid;
    } cases[] = {
        // Told at once, not at the end of a wait as long as the time limit.
        {"cannot be started", nullptr, 3600000, nullptr, "could not be started", "no-python"},
        {"fails with its reason", "echo 'CSS parse error: no such rule' >&2\nexit 3", 30000, nullptr,
         "The PDF converter ended with status 3: ", "CSS parse error: no such rule"},
        {"writes nothing", "exit 0", 30000, nullptr, "The PDF converter wrote no PDF", ""},
        {"writes an empty file", ": > \"$6\"", 30000, nullptr, "The PDF converter wrote no PDF", ""},
        {"writes a one-byte file", "printf x > \"$6\"", 30000, "x", "", ""},
        {"writes a PDF", "printf '%%PDF-1.7 the ladder' > \"$6\"", 30000, "%PDF-1.7 the ladder", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string templates = dir.file("SXRpt");
        std::filesystem::create_directory(templates);
        const std::string html = dir.file("SXMEN-LDRRPT.html");
        TempDir::writeFile(html, "<html><body><p>Ladder</p></body></html>");
        const std::string pdf = dir.file("SXMEN-LDRRPT.pdf");
        TempDir::writeFile(pdf, earlier);
        const std::string python = c.script ? standIn(dir, "python", c.script) : dir.file("no-python");

        WeasyPrintConverter converter(templates, python, c.timeoutMs);
        std::string error;
        const bool made = converter.convert(html, pdf, error);
        EXPECT_EQ(made, c.wrote != nullptr) << error;
        if (c.wrote) {
            // The PDF the converter wrote, whole, in the earlier one's place.
            EXPECT_TRUE(error.empty()) << error;
            EXPECT_EQ(TempDir::readFile(pdf), c.wrote);
        } else {
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
            EXPECT_NE(error.find(c.alsoSaid), std::string::npos) << error;
            EXPECT_FALSE(std::filesystem::exists(pdf)) << TempDir::readFile(pdf);
        }
    }
}

// Where the PDF cannot go, the operator is told why and nothing stands in
// its place that was not there: a folder at its name stays, a PDF whose
// folder is gone is not made, and with no working folder nothing starts.
TEST(WeasyPrintConverterRules, APdfThatCannotTakeItsPlaceIsToldAndNothingReplacesIt) {
    if (!QApplication::instance()) testQtApp("test_skicross_ui");
    struct Case {
        const char* what;
        const char* pdfName;
        bool folderThere;   // an empty folder stands at the PDF's name
        bool noWorkFolder;  // the system's temporary folder is a file
        const char* said;
    } cases[] = {
        {"a folder at its name", "SXMEN-LDRRPT.pdf", true, false, "cannot be replaced: a folder stands at its name"},
        {"its folder gone", "gone/SXMEN-LDRRPT.pdf", false, false, "cannot be written: "},
        {"no working folder", "SXMEN-LDRRPT.pdf", false, true, "No working folder for the PDF converter: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string templates = dir.file("SXRpt");
        std::filesystem::create_directory(templates);
        const std::string html = dir.file("SXMEN-LDRRPT.html");
        TempDir::writeFile(html, "<html><body><p>Ladder</p></body></html>");
        const std::string pdf = dir.file(c.pdfName);
        if (c.folderThere) std::filesystem::create_directory(pdf);
        const std::string python = standIn(dir, "python", "printf '%%PDF-1.7 the ladder' > \"$6\"");
        const QByteArray tmp = qgetenv("TMPDIR");
        if (c.noWorkFolder) {
            TempDir::writeFile(dir.file("tmp"), "a file, no folder");
            qputenv("TMPDIR", QByteArray::fromStdString(dir.file("tmp")));
        }
        WeasyPrintConverter converter(templates, python, 30000);
        std::string error;
        const bool made = converter.convert(html, pdf, error);
        if (c.noWorkFolder) tmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp);
        EXPECT_FALSE(made);
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_EQ(std::filesystem::is_directory(pdf), c.folderThere);
        if (!c.folderThere) {
            EXPECT_FALSE(std::filesystem::exists(pdf));
        }
    }
}

// A converter that hangs is stopped at its time limit, and not left behind
// (every print the operator tries would leave one more); the earlier PDF is
// gone all the same.
TEST(WeasyPrintConverterRules, AHungConverterIsStoppedAtItsTimeLimit) {
    if (!QApplication::instance()) testQtApp("test_skicross_ui");
    TempDir dir;
    const std::string templates = dir.file("SXRpt");
    std::filesystem::create_directory(templates);
    const std::string html = dir.file("page.html");
    TempDir::writeFile(html, "<html><body><p>Ladder</p></body></html>");
    const std::string pdf = dir.file("page.pdf");
    TempDir::writeFile(pdf, "%PDF- an earlier print");
    const std::string python = standIn(dir, "python", "echo $$ > \"$4/pid\"\nexec sleep 20");
    WeasyPrintConverter converter(templates, python, 400);
    std::string error;
    EXPECT_FALSE(converter.convert(html, pdf, error));
    EXPECT_EQ(error, "The PDF converter did not finish in time");
    EXPECT_TRUE(processGone(templates + "/pid"));
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace vexal::test
