// The update check through the program's HTTP client against a small HTTPS
// server on 127.0.0.1: the replies a service may give, a service that never
// answers, a service named by an http address, and start-up going on after
// each. The client's own replies are read from a plain HTTP server.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "platform/qt_http_client.h"
#include "shell/shell_fixture.h"
#include "shell/ui/shell_ui_helpers.h"
#include "shell/update_check.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"

namespace vexal::test {
namespace {

// The certificate authority of these tests, and the certificate for
// 127.0.0.1 it signed with its key: the machine the tests run on trusts the
// authority, as a machine trusts the authorities it was given.
const char* const kLoopbackAuthority = R"(-----BEGIN CERTIFICATE-----
MIIBqTCCAU+gAwIBAgIUZjwhYS1OhSTwSxr25Joor+UNDEowCgYIKoZIzj0EAwIw
ITEfMB0GA1UEAwwWVmV4YWwgdGVzdCBsb29wYmFjayBDQTAgFw0yNjEyMTcyMjQz
MjRaGA8yMTI2MTEyMzIyNDMyNFowITEfMB0GA1UEAwwWVmV4YWwgdGVzdCBsb29w
YmFjayBDQTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABPI/2VQkYouipUMQJrRS
y4cLt400vg6tONvpD1/w6ZiqD/mwhjtsUBAIU4d1yshbq9xKVG7e0KVfqCSv3I9F
NsCjYzBhMB0GA1UdDgQWBBQ/8hGutmslxjaFWvdt+x4OEZtW4TAfBgNVHSMEGDAW
gBQ/8hGutmslxjaFWvdt+x4OEZtW4TAPBgNVHRMBAf8EBTADAQH/MA4GA1UdDwEB
/wQEAwICBDAKBggqhkjOPQQDAgNIADBFAiEA4kMDVDRZVoAAMBYtImWsR1PRbYtT
wS/7bH2rTFGPtzcCIH9+kdx7VXeh3UvmJE8QjxcYtvuphNFPkU6vb3UBwdsY
-----END CERTIFICATE-----
)";
const char* const kLoopbackCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBwTCCAWegAwIBAgIUSClyVXeNHnLjHYGqcxwgHtkrJnYwCgYIKoZIzj0EAwIw
ITEfMB0GA1UEAwwWVmV4YWwgdGVzdCBsb29wYmFjayBDQTAgFw0yNjEyMTcyMjQz
MjVaGA8yMTI2MTEyMzIyNDMyNVowFDESMBAGA1UEAwwJMTI3LjAuMC4xMFkwEwYH
KoZIzj0CAQYIKoZIzj0DAQcDQgAE0hfQ2Jgv7chC4OGz9EjFMQaSD5B0mDc9TKW3
V//IU2XHYsPw2LHLeYAEtBiWNXfc1JUhmB66xGCB1RM736Li9KOBhzCBhDAPBgNV
HREECDAGhwR/AAABMAwGA1UdEwEB/wQCMAAwDgYDVR0PAQH/BAQDAgeAMBMGA1Ud
JQQMMAoGCCsGAQUFBwMBMB0GA1UdDgQWBBQoIHcHE/VTf7anyMVEgRaqunjWFjAf
BgNVHSMEGDAWgBQ/8hGutmslxjaFWvdt+x4OEZtW4TAKBggqhkjOPQQDAgNIADBF
AiEA0SYFxaVYM19fKevqkr1sd1NC4/o8Tlpeazvlu59+87sCIGyFDMKqBSzHZPOo
jw1McsDI1nd1OonWiUH52IhTmahF
-----END CERTIFICATE-----
)";
const char* const kLoopbackKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQggfm8E+RB8+RDxYlZ
nSbyRZfnsbIv6ntuFJxq4VhsdVahRANCAATSF9DYmC/tyELg4bP0SMUxBpIPkHSY
Nz1MpbdX/8hTZcdiw/DYsct5gAS0GJY1d9zUlSGYHrrEYIHVEzvfouL0
-----END PRIVATE KEY-----
)";

void trustLoopbackAuthority() {
    static const bool trusted = [] {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.addCaCertificate(QSslCertificate(QByteArray(kLoopbackAuthority)));
        QSslConfiguration::setDefaultConfiguration(c);
        return true;
    }();
    (void)trusted;
}

// Answers every request with one fixed reply, or keeps the connection open
// without a word when silent; over TLS with the loopback certificate, or in
// plain HTTP.
class LocalHttpServer {
public:
    enum class Speaks { Https, PlainHttp };
    explicit LocalHttpServer(Speaks speaks = Speaks::Https) : tls_(speaks == Speaks::Https) {
        if (tls_) trustLoopbackAuthority();
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        for (int c : open_) ::close(c);
    }

    void reply(int status, std::string body) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        silent_ = false;
    }
    void silent() {
        std::lock_guard<std::mutex> lock(mutex_);
        silent_ = true;
    }
    std::string address() const {
        return (tls_ ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_);
    }
    // The same host and port named by an http address.
    std::string httpAddress() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string lastRequest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return request_;
    }
    int requests() const { return requests_; }
    // The requests counted once the server has read n of them (or a generous
    // bound has passed): a client that gave up may return before the server's
    // thread has read what it sent.
    int requestsOnceRead(int n) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (requests_ < n && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return requests_;
    }

private:
    void serve() {
        while (!stopping_) {
            int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0) break;
            if (tls_) {
                serveTls(c);
                continue;
            }
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            ++requests_;
            std::lock_guard<std::mutex> lock(mutex_);
            request_ = request;
            if (silent_) {
                open_.push_back(c);  // never answered; closed when the server stops
                continue;
            }
            std::string reason = status_ == 200 ? "OK" : "Error";
            std::string out = "HTTP/1.1 " + std::to_string(status_) + " " + reason +
                              "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body_.size()) +
                              "\r\nConnection: close\r\n\r\n" + body_;
            ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
            ::close(c);
        }
        // The sockets were made in this thread and end in it.
        openTls_.clear();
    }

    std::string replyText() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string reason = status_ == 200 ? "OK" : "Error";
        return "HTTP/1.1 " + std::to_string(status_) + " " + reason +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body_.size()) +
               "\r\nConnection: close\r\n\r\n" + body_;
    }

    // One connection over TLS, its socket blocking in this thread.
    void serveTls(int c) {
        auto socket = std::make_unique<QSslSocket>();
        if (!socket->setSocketDescriptor(c)) {
            ::close(c);
            return;
        }
        socket->setLocalCertificate(QSslCertificate(QByteArray(kLoopbackCertificate)));
        socket->setPrivateKey(QSslKey(QByteArray(kLoopbackKey), QSsl::Ec));
        socket->startServerEncryption();
        std::string request;
        if (socket->waitForEncrypted(30000)) {
            // What came with the handshake is read before waiting for more.
            while (request.find("\r\n\r\n") == std::string::npos) {
                if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(30000)) break;
                request += socket->readAll().toStdString();
            }
        }
        ++requests_;
        bool silent = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            request_ = request;
            silent = silent_;
        }
        if (silent || !socket->isEncrypted()) {
            openTls_.push_back(std::move(socket));  // never answered; closed when the server stops
            return;
        }
        const std::string out = replyText();
        socket->write(out.data(), static_cast<qint64>(out.size()));
        socket->waitForBytesWritten(30000);
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState) socket->waitForDisconnected(30000);
    }

    bool tls_;
    std::vector<std::unique_ptr<QSslSocket>> openTls_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    bool silent_ = false;
    std::string request_;
    std::vector<int> open_;
};

struct HttpCheck {
    QApplication& qt = shellQtApp();
    LocalHttpServer server;
    QtHttpClient http;
    RecordingShell shell;
    ScriptedUi ui;
    MemorySettings settings;
    UpdateStatus check{http, shell, ui, settings};

    HttpCheck() {
        settings.saveSetting("Settings", "Update Service", server.address());
        check.SetProgram(1);
        // A bound for a server that does answer, generous for a loaded machine.
        check.timeoutMs = 30000;
    }
};

struct ServedCase {
    const char* name;
    int status;
    const char* body;
    UpdateOutcome outcome;
};

class ServedReplies : public ::testing::TestWithParam<ServedCase> {};

TEST_P(ServedReplies, EveryOtherVersionIsOffered) {
    const auto& c = GetParam();
    HttpCheck f;
    f.server.reply(c.status, c.body);
    f.ui.buttonAnswers = {0};
    EXPECT_EQ(f.check.CheckforUpdate("2.2.13"), c.outcome);
    EXPECT_EQ(f.ui.shown.size(), c.outcome == UpdateOutcome::Declined ? 1u : 0u);
    EXPECT_TRUE(f.shell.opened.empty());
    EXPECT_EQ(f.server.requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ServedReplies,
    ::testing::Values(
        ServedCase{"SameVersion", 200, R"({"data":{"info":{"version":"2.2.13"}}})", UpdateOutcome::UpToDate},
        ServedCase{"OtherVersionText", 200, R"({"data":{"info":{"version":"V2.2.13"}}})", UpdateOutcome::Declined},
        ServedCase{"Newer", 200, R"({"data":{"info":{"version":"2.3.0"},"other":[1,2]}})", UpdateOutcome::Declined},
        ServedCase{"Older", 200, R"({"data":{"info":{"version":"2.1.99"}}})", UpdateOutcome::Declined},
        ServedCase{"MalformedJson", 200, R"({"data":{"info":{"version":"2.3.0")", UpdateOutcome::Failed},
        ServedCase{"NoVersionPath", 200, R"({"data":{"product":{"version":"2.3.0"}}})", UpdateOutcome::Failed},
        ServedCase{"NotFound", 404, R"({"data":{"info":{"version":"2.3.0"}}})", UpdateOutcome::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateCheckHttp, RequestCarriesTheQueryAndUserAgentAndYesOpensTheReleasesDownload) {
    HttpCheck f;
    f.server.reply(200, R"({"data":{"info":{"version":"2.2.14"}}})");
    f.ui.buttonAnswers = {1};
    EXPECT_EQ(f.check.CheckforUpdate("2.2.13"), UpdateOutcome::Accepted);
    std::string request = f.server.lastRequest();
    EXPECT_EQ(
        request.rfind("GET /?wc-api=wc-am-api&request=information&product_id=180&plugin_name=Vexal HTTP/1.1\r\n", 0),
        0u)
        << request;
    EXPECT_NE(request.find("User-Agent: Mozilla/4.0 (compatible; MSIE 8.0;"), std::string::npos);
    EXPECT_EQ(f.shell.opened, std::vector<std::string>{f.server.address() + "/Vexal/Vexal-2.2.14.exe"});
}

// The service named by an http address is asked over TLS on its host and
// port, and its release is handed to the browser by an https address.
TEST(UpdateCheckHttp, AServiceNamedByAnHttpAddressIsAskedOverTls) {
    HttpCheck f;
    f.settings.saveSetting("Settings", "Update Service", f.server.httpAddress());
    f.server.reply(200, R"({"data":{"info":{"version":"2.2.14"}}})");
    f.ui.buttonAnswers = {1};
    EXPECT_EQ(f.check.CheckforUpdate("2.2.13"), UpdateOutcome::Accepted);
    EXPECT_EQ(f.server.lastRequest().rfind("GET /?wc-api=wc-am-api", 0), 0u) << f.server.lastRequest();
    EXPECT_EQ(f.shell.opened, std::vector<std::string>{f.server.address() + "/Vexal/Vexal-2.2.14.exe"});
    EXPECT_EQ(f.shell.opened[0].rfind("https://", 0), 0u);
}

// A service that speaks plain HTTP only is never asked in the clear: no
// request reaches it, and nothing is offered.
TEST(UpdateCheckHttp, AServiceOfPlainHttpIsNeverAskedInTheClear) {
    shellQtApp();
    LocalHttpServer server(LocalHttpServer::Speaks::PlainHttp);
    server.reply(200, R"({"data":{"info":{"version":"2.2.14"}}})");
    {
        QtHttpClient http;
        RecordingShell shell;
        ScriptedUi ui;
        MemorySettings settings;
        UpdateStatus check{http, shell, ui, settings};
        check.SetProgram(1);
        check.timeoutMs = 2000;
        settings.saveSetting("Settings", "Update Service", server.httpAddress());
        ui.buttonAnswers = {1};
        EXPECT_EQ(check.CheckforUpdate("2.2.13"), UpdateOutcome::Failed);
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_TRUE(shell.opened.empty());
    }
    // What the client sent, once the server has read it (the client gone,
    // its connection closed): no request in the clear.
    EXPECT_EQ(server.requestsOnceRead(1), 1);
    EXPECT_EQ(server.lastRequest().find("GET "), std::string::npos) << server.lastRequest();
}

TEST(UpdateCheckHttp, AServiceThatNeverAnswersIsGivenUp) {
    HttpCheck f;
    f.server.silent();
    // Long enough for the request to go out before the client gives up.
    f.check.timeoutMs = 2000;
    EXPECT_EQ(f.check.CheckforUpdate("2.2.13"), UpdateOutcome::Failed);
    EXPECT_TRUE(f.ui.shown.empty());
    EXPECT_EQ(f.server.requestsOnceRead(1), 1);
}

// What the client gives back for each kind of answer: the body only of a
// reply with status 200, a failure said for everything else, and an address
// that is not a web one is never fetched (a file's bytes never become a body).
TEST(UpdateCheckHttp, TheClientsReplyForEachAnswer) {
    shellQtApp();
    TempDir dir;
    const std::string local = dir.file("version.json");
    TempDir::writeFile(local, R"({"data":{"info":{"version":"9.9.9"}}})");
    struct Case {
        const char* name;
        int status;  // what the server answers; 0: it keeps silent
        const char* url;  // nullptr: the server's address
        bool ok;
        int replyStatus;
        const char* body;
        bool timedOut;
        int requests;
    };
    const std::string served = R"({"data":{"info":{"version":"2.3.0"}}})";
    const Case cases[] = {
        {"found", 200, nullptr, true, 200, served.c_str(), false, 1},
        {"not found", 404, nullptr, false, 404, "", false, 1},
        {"server error", 500, nullptr, false, 500, "", false, 1},
        {"silent", 0, nullptr, false, 0, "", true, 1},
        {"a file's address", 200, "file", false, 0, "", false, 0},
        {"an ftp address", 200, "ftp", false, 0, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server(LocalHttpServer::Speaks::PlainHttp);
        if (c.status == 0)
            server.silent();
        else
            server.reply(c.status, served);
        std::string url = server.address() + "/";
        if (c.url && std::string(c.url) == "file") url = "file://" + local;
        if (c.url && std::string(c.url) == "ftp") url = "ftp" + server.address().substr(4) + "/";
        QtHttpClient http;
        const HttpReply r = http.get(url, {}, c.status == 0 ? 1000 : 30000);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.replyStatus);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.timedOut, c.timedOut);
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
        EXPECT_EQ(server.requestsOnceRead(c.requests), c.requests);
    }
}

TEST(UpdateCheckHttp, NothingListensThereAndStartUpGoesOn) {
    shellQtApp();
    QtHttpClient http;
    HttpReply r = http.get("http://127.0.0.1:1/", {}, 2000);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
}

TEST(UpdateCheckHttp, StartUpGoesOnAfterTheServiceTimesOut) {
    shellQtApp();
    LocalHttpServer server;
    server.silent();
    ShellFixture f;
    QtHttpClient http;
    AppEnvironment env;
    env.documentsFolder = (f.dir.path() / "Documents").string();
    App app(f.ui, f.settings, f.clock, f.clock, http, f.shell, f.printers, f.services, f.view, env);
    app.updateTimeoutMs = 2000;
    f.englishChosen();
    f.settings.saveSetting("Settings", "Update Service", server.address());
    EXPECT_EQ(app.Main(), StartupResult::Running);
    EXPECT_EQ(server.requestsOnceRead(1), 1);
    EXPECT_TRUE(f.view.called("main-window"));
    EXPECT_TRUE(f.ui.shown.empty());
}

}  // namespace
}  // namespace vexal::test
