#pragma once
// The HTTP client of the program: one GET over QNetworkAccessManager, waited
// for in a local event loop that a timer cuts short.

#include <QNetworkAccessManager>

#include "shell/http_client.h"

namespace vexal {

class QtHttpClient : public HttpClient {
public:
    HttpReply get(const std::string& url, const Headers& headers, int timeoutMs) override;

private:
    QNetworkAccessManager manager_;
};

}  // namespace vexal
