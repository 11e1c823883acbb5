#pragma once
// One HTTP GET with a time-out: the update check's only contact with the
// outside world. QNetworkAccessManager in the program, a scripted reply in
// tests.

#include <string>
#include <utility>
#include <vector>

namespace vexal {

struct HttpReply {
    bool ok = false;  // the request completed with status 200
    int status = 0;   // HTTP status; 0 when no reply arrived
    bool timedOut = false;
    std::string body;
    std::string error;  // what went wrong, for the log of a developer; never shown
};

class HttpClient {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    virtual ~HttpClient() = default;
    // Sends a GET without body and waits for the whole reply, at most
    // timeoutMs milliseconds; a late reply is abandoned.
    virtual HttpReply get(const std::string& url, const Headers& headers, int timeoutMs) = 0;
};

}  // namespace vexal
