/*
 * Turns Qt's asynchronous request into a blocking call: a local event loop runs until the reply
 * finishes or the timer fires, then the outcome is sorted into the returned fields. Timers and
 * other events that are not user input still run their handlers meanwhile, so the caller's state
 * may change during the call.
 */
#include "platform/qt_http_client.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace vexal {

HttpReply QtHttpClient::get(const std::string& url, const Headers& headers, int timeoutMs) {
    HttpReply out;
    QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != "https" && address.scheme() != "http")) {
        out.error = "not an http address";
        return out;
    }
    QNetworkRequest request(address);
    for (const auto& [name, value] : headers)
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // The reply names the version only: never follow it elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // This limit starts afresh as bytes arrive; the timer below bounds the whole wait, so a slow
    // trickle ends too.
    request.setTransferTimeout(timeoutMs);

    QNetworkReply* reply = manager_.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!reply->isFinished()) {
        out.timedOut = true;
        out.error = "no reply within the time-out";
        reply->abort();
    } else {
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The transfer time-out cancels the reply, so a cancelled one counts as timed out.
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
            out.timedOut = true;
        if (reply->error() != QNetworkReply::NoError) {
            out.error = reply->errorString().toStdString();
        } else {
            out.body = reply->readAll().toStdString();
            // An unfollowed 302 is no network error: its body is kept but ok stays false.
            out.ok = out.status == 200;
        }
    }
    reply->deleteLater();
    return out;
}

}  // namespace vexal
