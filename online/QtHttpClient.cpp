/*
 * Get refuses a second request while one is under way. It then checks the URL, sends a GET with
 * the fixed headers and runs a local event loop until the reply finishes. Three watchers can abort
 * the reply, each setting its own flag: an idle timer restarted on every sign of progress, a timer
 * for the whole answer, and a size check on progress. After the loop, the flags are checked first,
 * then an error status, then Qt's network error. Every failure text has the URL's query removed.
 */
#include "online/QtHttpClient.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace kalvo::online {

namespace {

// An error answer's body is added to the message when it is a short line of text, as the
// score server's own refusals are.
constexpr qsizetype kMaxBodyInMessage = 300;

// Qt's own error texts may quote the URL; the query can carry a delete password, so every URL
// in a message loses its query.
QString WithoutQueries(QString message) {
    static const QRegularExpression urlQuery(QStringLiteral(R"((\bhttps?://[^\s?#]*)[?#]\S*)"));
    return message.replace(urlQuery, QStringLiteral("\\1"));
}

// Example: 403, "Forbidden" and the body "Wrong password" give "HTTP 403 Forbidden: Wrong
// password". A body containing "<", such as an HTML page, or one longer than 300 characters after
// trimming, is left out.
QString StatusMessage(int status, const QByteArray& reason, const QByteArray& body) {
    QString message = QStringLiteral("HTTP %1").arg(status);
    if (!reason.isEmpty()) {
        message += u' ' + QString::fromLatin1(reason);
    }
    const QString text = QString::fromUtf8(body).trimmed();
    if (!text.isEmpty() && text.size() <= kMaxBodyInMessage && !text.contains(u'<')) {
        message += QStringLiteral(": ") + text;
    }
    return message;
}

// Clears the flag on every way out of Get, thrown errors included, so a failed request does not
// leave the client busy.
struct BusyGuard {
    explicit BusyGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyGuard() { flag_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    bool& flag_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeNetworkClient(int readTimeoutMs, qint64 maxBodyBytes) {
    return std::make_unique<QtHttpClient>(readTimeoutMs, maxBodyBytes);
}

QtHttpClient::QtHttpClient(int readTimeoutMs, qint64 maxBodyBytes, int answerTimeoutMs)
    : readTimeoutMs_(readTimeoutMs),
      maxBodyBytes_(maxBodyBytes),
      answerTimeoutMs_(answerTimeoutMs) {
    // Without a proxy set, requests bypass Qt's application proxy.
    manager_.setProxy(QNetworkProxy::NoProxy);
}

void QtHttpClient::SetProxy(const QString& host, int port) {
    proxyHost_ = host;
    proxyPort_ = port;
    if (host.isEmpty()) {
        manager_.setProxy(QNetworkProxy::NoProxy);
    } else {
        manager_.setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, host, static_cast<quint16>(port)));
    }
}

HttpResponse QtHttpClient::Get(const QString& url) {
    // Events processed during loop.exec() can call Get again on this client; such a call fails
    // here.
    if (busy_) {
        throw HttpError(QStringLiteral("Another request of this window is still under way"));
    }
    const BusyGuard guard(busy_);

    // The query is escaped by the caller already. Qt escapes the few characters a URL may not
    // carry as they are (the double quote): one decoding on the server gives the same text.
    const QUrl target = QUrl::fromEncoded(url.toLatin1(), QUrl::TolerantMode);
    // Only plain http is accepted; the error message keeps the part of the URL before "?".
    if (!target.isValid() || target.scheme() != u"http") {
        throw HttpError(QStringLiteral("Invalid request address %1")
                            .arg(WithoutQueries(url.section(u'?', 0, 0))));
    }
    QNetworkRequest request(target);
    for (const HttpHeader& header : kRequestHeaders) {
        request.setRawHeader(header.name, header.value);
    }

    // The reply belongs to this unique_ptr and is deleted when Get returns or throws.
    std::unique_ptr<QNetworkReply> reply(manager_.get(request));
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    QTimer whole;
    whole.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    bool endless = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting makes the reply finish, which quits the loop; the flag records why it ended.
    QObject::connect(&idle, &QTimer::timeout, [&] {
        timedOut = true;
        reply->abort();
    });
    // Any sign of progress restarts the wait for the next one.
    const auto progressed = [&](qint64 received, qint64 total) {
        // A total of -1, meaning the length is unknown, never trips this check; the bytes already
        // received still can.
        if (received > maxBodyBytes_ || total > maxBodyBytes_) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (readTimeoutMs_ > 0) {
            idle.start(readTimeoutMs_);
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, progressed);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
        if (readTimeoutMs_ > 0) {
            idle.start(readTimeoutMs_);
        }
    });
    QObject::connect(&whole, &QTimer::timeout, [&] {
        endless = true;
        reply->abort();
    });
    if (readTimeoutMs_ > 0) {
        idle.start(readTimeoutMs_);
    }
    if (answerTimeoutMs_ > 0) {
        whole.start(answerTimeoutMs_);
    }
    // If the reply has already finished, its finished signal was missed and exec() would not
    // return.
    if (!reply->isFinished()) {
        loop.exec();
    }
    // The timers must not fire after the loop has ended.
    idle.stop();
    whole.stop();

    // Each abort also leaves an operation-cancelled error on the reply, so the flags are read
    // first to report the real cause.
    if (tooLarge) {
        throw HttpError(QStringLiteral("The answer of the server is larger than %1 KB")
                            .arg(maxBodyBytes_ / 1024));
    }
    if (endless) {
        // Example: 300000 ms is reported as 300 s.
        throw HttpError(QStringLiteral("The answer of the server did not end within %1 s")
                            .arg(answerTimeoutMs_ / 1000.0));
    }
    if (timedOut) {
        throw HttpError(QStringLiteral("Read timed out: the server sent nothing for %1 ms")
                            .arg(readTimeoutMs_));
    }
    HttpResponse response;
    // The status is 0 when no HTTP answer arrived; then the network error below decides.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    // Qt also reports an error for such statuses, so the status is checked first, to put the
    // server's own text in the message.
    if (response.status >= 400) {
        throw HttpError(StatusMessage(
            response.status,
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(),
            response.body));
    }
    if (reply->error() != QNetworkReply::NoError) {
        switch (reply->error()) {
            case QNetworkReply::ConnectionRefusedError:
                throw HttpError(QStringLiteral("Connection refused by %1").arg(target.authority()));
            case QNetworkReply::HostNotFoundError:
                throw HttpError(QStringLiteral("Host %1 not found").arg(target.host()));
            default:
                throw HttpError(WithoutQueries(reply->errorString()));
        }
    }
    return response;
}

}  // namespace kalvo::online
