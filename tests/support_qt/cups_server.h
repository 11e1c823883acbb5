#pragma once
// A real CUPS server for the printing tests: the test program starts its own
// cupsd from Debian's cups package, with its configuration, spool and logs in
// a temporary folder, listening only on 127.0.0.1 at a free port, browsing
// and sharing off, and printers whose device is a file. The program reaches
// it through CUPS_SERVER, set (and libcups told) before anything asks for
// printers; it is unset again when the server ends.
//
// As root (CI) cupsd runs its job filter as the "lp" user; as an ordinary
// user it runs everything as that user. Either way nothing leaves loopback.
// Header-only, as the other Qt test support: each test program that prints
// builds it in.

#include <cups/cups.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vexal::test {

inline int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A CUPS server of the test's own with the printers named (none: a PC
// without a printer), each writing its jobs to a file of the temporary
// folder; the first is the default. Every job's data stays in the spool
// (d<job>-001).
class CupsServer {
public:
    explicit CupsServer(const std::vector<std::string>& printers) {
        const std::string daemon = "/usr/sbin/cupsd";
        if (::access(daemon.c_str(), X_OK) != 0) {
            error = "cupsd is not installed (scripts/packages.txt names cups)";
            return;
        }
        root = dir.path().string();
        for (const char* sub : {"conf/ppd", "spool", "cache", "state", "tmp", "log"})
            QDir().mkpath(QString::fromStdString(root + "/" + sub));
        port = freePort();
        write("conf/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port) +
                                     "\n"
                                     "Browsing No\n"
                                     "BrowseLocalProtocols none\n"
                                     "DefaultShared No\n"
                                     "WebInterface No\n"
                                     "LogLevel info\n"
                                     "PreserveJobFiles Yes\n"
                                     "PreserveJobHistory Yes\n"
                                     "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                                     // Only this test reaches the server: it may delete a printer
                                     // without a password.
                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                     "    Allow from 127.0.0.1\n  </Limit>\n</Policy>\n");
        std::string files = "ServerRoot " + root + "/conf\nStateDir " + root + "/state\nCacheDir " + root +
                            "/cache\nRequestRoot " + root + "/spool\nTempDir " + root + "/tmp\nAccessLog " + root +
                            "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root +
                            "/log/page_log\nPrintcap " + root + "/printcap\nFileDevice Yes\n";
        // An ordinary user runs the server, and its filter, as himself.
        if (::geteuid() != 0) {
            const passwd* user = ::getpwuid(::geteuid());
            const group* own = ::getgrgid(::getegid());
            if (user) files += "User " + std::string(user->pw_name) + "\n";
            if (own) files += "Group " + std::string(own->gr_name) + "\n";
        }
        write("conf/cups-files.conf", files);
        std::string conf;
        for (std::size_t i = 0; i < printers.size(); ++i) {
            const std::string& name = printers[i];
            conf += std::string(i == 0 ? "<DefaultPrinter " : "<Printer ") + name + ">\nInfo " + name +
                    "\nDeviceURI file://" + device(name) + "\nState Idle\nAccepting Yes\nShared No\n" +
                    (i == 0 ? "</DefaultPrinter>\n" : "</Printer>\n");
            // A plain text printer: a raw job reaches the file as it came, through the
            // pass-through filter (a file device needs one filter in the chain); a PDF
            // job (what Qt's print engine sends) goes through it the same way.
            write("conf/ppd/" + name + ".ppd",
                  "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                  "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"DESK.PPD\"\n"
                  "*Manufacturer: \"Generic\"\n*Product: \"(Desk)\"\n*ModelName: \"Desk\"\n"
                  "*ShortNickName: \"Desk\"\n*NickName: \"Desk\"\n*PSVersion: \"(3010.000) 0\"\n"
                  "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
                  "*Throughput: \"1\"\n*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\"\n"
                  "*cupsFilter: \"application/pdf 0 gziptoany\"\n"
                  "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n"
                  "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
                  "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n");
        }
        write("conf/printers.conf", conf);

        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QString::fromStdString(daemon),
                     {"-f", "-c", QString::fromStdString(root + "/conf/cupsd.conf"), "-s",
                      QString::fromStdString(root + "/conf/cups-files.conf")});
        if (!server.waitForStarted(10000)) {
            error = "cupsd did not start";
            return;
        }
        address = "127.0.0.1:" + std::to_string(port);
        // The adapter asks the server CUPS_SERVER names.
        ::setenv("CUPS_SERVER", address.c_str(), 1);
        cupsSetServer(nullptr);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && server.state() == QProcess::Running) {
            cups_dest_t* dests = nullptr;
            const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
            cupsFreeDests(n, dests);
            // A server without printers answers with none: it counts as ready once
            // it takes connections.
            if (n == static_cast<int>(printers.size()) && answers()) {
                ready = true;
                return;
            }
            QThread::msleep(100);
        }
        error = "cupsd is not ready: " + server.readAll().toStdString() + readAll(root + "/log/error_log");
    }
    ~CupsServer() {
        if (server.state() == QProcess::Running) {
            server.terminate();
            if (!server.waitForFinished(30000)) {
                server.kill();
                server.waitForFinished(5000);
            }
        }
        ::unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }

    // The server takes connections on its port.
    bool answers() const {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        return probe.waitForConnected(1000);
    }

    std::string device(const std::string& printer) const { return root + "/" + printer + ".prn"; }

    // Waits until the printer's file holds exactly these bytes (each job
    // replaces the file); false after 20 s.
    bool printed(const std::string& printer, const std::string& bytes) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            if (readAll(device(printer)) == bytes) return true;
            QThread::msleep(50);
        }
        return false;
    }

    // The data of every job the server took, in the order it took them.
    std::vector<std::string> jobData() const {
        std::vector<std::string> out;
        for (int job = 1;; ++job) {
            char name[32];
            std::snprintf(name, sizeof name, "/spool/d%05d-001", job);
            if (!QFile::exists(QString::fromStdString(root + name))) return out;
            out.push_back(readAll(root + name));
        }
    }

    // Waits until the printer has taken exactly this many jobs and printed
    // them all (each job's data then stays in the spool: jobData()); false
    // after 30 s, with what the server says of its jobs in why.
    bool jobsPrinted(const std::string& printer, int count, std::string& why) const {
        QElapsedTimer t;
        t.start();
        for (;;) {
            cups_job_t* jobs = nullptr;
            const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.c_str(), 0, CUPS_WHICHJOBS_ALL);
            int done = 0;
            why = std::to_string(n) + " job(s):";
            for (int k = 0; k < n; ++k) {
                if (jobs[k].state == IPP_JSTATE_COMPLETED) ++done;
                why += " " + std::to_string(jobs[k].id) + " state " + std::to_string(jobs[k].state);
            }
            cupsFreeJobs(n, jobs);
            if (n == count && done == count) return true;
            if (n > count || t.elapsed() > 30000) {
                // The server's errors and warnings, without its routine notes.
                std::istringstream log(readAll(root + "/log/error_log"));
                for (std::string line; std::getline(log, line);)
                    if (line.rfind("E ", 0) == 0 || line.rfind("W ", 0) == 0) why += "\n" + line;
                return false;
            }
            QThread::msleep(50);
        }
    }

    // Removes a printer as an administrator would (lpadmin -x).
    bool removePrinter(const std::string& printer) {
        QProcess admin;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CUPS_SERVER", QString::fromStdString(address));
        admin.setProcessEnvironment(env);
        admin.start("lpadmin", {"-x", QString::fromStdString(printer)});
        return admin.waitForFinished(20000) && admin.exitCode() == 0;
    }

    TempDir dir;
    std::string root, address, error;
    int port = 0;
    bool ready = false;
    QProcess server;

private:
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root + "/" + name, std::ios::binary) << text;
    }
};

}  // namespace vexal::test
