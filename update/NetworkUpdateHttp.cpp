/*
 * Runs HTTP GET requests for the update check on a QNetworkAccessManager, one at a time, blocking
 * in a local event loop until the reply finishes. Get streams each readyRead chunk into the
 * caller's sink, applies an optional byte limit and reports begin, work and end to the
 * TransferEvents callbacks. Failures are collected while the loop runs and turned into exceptions
 * only after it returns. Disconnect may be called from inside that loop, for example by a
 * callback: it sets cancelled_ and aborts the reply held in reply_, and Get then throws
 * UpdateCancelled.
 */
#include "update/NetworkUpdateHttp.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <exception>
#include <memory>

namespace kalvo::update {

namespace {

struct Header {
    const char* name;
    const char* value;
};

// Every request of the update check asks for a fresh copy.
constexpr Header kRequestHeaders[] = {
    {"Accept", "text/html, */*"},
    {"Content-Type", "text/html"},
    {"Cache-Control", "nocache"},
    {"Pragma", "no-cache"},
    {"User-Agent", "Mozilla/3.0 (compatible)"},
};

constexpr int kMaxRedirects = 10;

// deleteLater defers destruction until control is back in an event loop; the unique_ptr makes that
// happen on every exit from Get, throws included.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

bool IsSuccess(int status) {
    return status >= 200 && status < 300;
}

}  // namespace

NetworkUpdateHttp::NetworkUpdateHttp(int stallTimeoutMs) : stallTimeoutMs_(stallTimeoutMs) {
    manager_.setProxy(QNetworkProxy::NoProxy);
}

void NetworkUpdateHttp::SetProxy(const HttpProxy& proxy) {
    if (proxy.host.isEmpty()) {
        manager_.setProxy(QNetworkProxy::NoProxy);
    } else {
        manager_.setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, static_cast<quint16>(proxy.port)));
    }
}

void NetworkUpdateHttp::Disconnect() {
    // Set before aborting, so the readyRead handler drops further data and Get reports a
    // cancellation rather than a network error.
    cancelled_ = true;
    if (reply_) {
        reply_->abort();
    }
}

void NetworkUpdateHttp::Get(const QUrl& url, QIODevice& sink, const TransferEvents& events,
                            qint64 maxBytes) {
    if (reply_) {
        throw std::runtime_error("Another transfer is under way");
    }
    cancelled_ = false;
    lastStatus_ = 0;

    QNetworkRequest request(url);
    for (const Header& header : kRequestHeaders) {
        request.setRawHeader(header.name, header.value);
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(stallTimeoutMs_);

    // reply_ is a QPointer, so Disconnect sees null once the reply is gone.
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(manager_.get(request));
    reply_ = reply.get();

    QString failure;
    std::exception_ptr callbackFailure;
    bool begun = false;
    qint64 received = 0;
    const auto status = [&] {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    const auto fail = [&](const QString& message) {
        if (failure.isEmpty()) {
            failure = message;
        }
        reply->abort();
    };
    // Callbacks may show windows or cancel; an exception of theirs must not cross the event loop.
    const auto call = [&](const auto& callback, auto... arguments) {
        if (!callback || callbackFailure) {
            return;
        }
        try {
            callback(arguments...);
        } catch (...) {
            callbackFailure = std::current_exception();
            reply->abort();
        }
    };
    const auto begin = [&] {
        begun = true;
        const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // maxBytes below 0 means no limit, and a missing Content-Length reads as 0 and passes
        // here. Example: a limit of 1000 with Content-Length 1500 fails before anything is
        // written.
        if (maxBytes >= 0 && total > maxBytes) {
            fail(QStringLiteral("The file is larger than the %1 bytes announced").arg(maxBytes));
            return;
        }
        call(events.begin, total);
    };

    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        // Read even when it is dropped, so ignored data does not stay buffered; bodies of non-2xx
        // answers never reach the sink.
        const QByteArray data = reply->readAll();
        if (!failure.isEmpty() || callbackFailure || cancelled_ || !IsSuccess(status())) {
            return;
        }
        if (!begun) {
            begin();
            if (!failure.isEmpty() || callbackFailure) {
                return;
            }
        }
        received += data.size();
        // Example: limit 1000 and chunks of 600 and 600; the second makes 1200 and aborts before
        // it is written.
        if (maxBytes >= 0 && received > maxBytes) {
            fail(QStringLiteral("The file is larger than the %1 bytes announced").arg(maxBytes));
            return;
        }
        if (sink.write(data) != data.size()) {
            fail(QStringLiteral("Could not write the download: %1").arg(sink.errorString()));
            return;
        }
        call(events.work, received);
    });

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so the loop would never
    // quit.
    if (!reply->isFinished()) {
        loop.exec();
    }
    reply_ = nullptr;
    lastStatus_ = status();

    const bool succeeded = reply->error() == QNetworkReply::NoError && IsSuccess(lastStatus_) &&
                           failure.isEmpty() && !callbackFailure && !cancelled_;
    // An empty body emits no readyRead; calling begin here keeps the callbacks' begin and end
    // paired.
    if (succeeded && !begun) {
        begin();  // an empty body
    }
    if (begun) {
        call(events.end);
    }
    // The order of these checks decides which error wins: callback exception, then cancellation,
    // then this method's own failure, then HTTP status, then network errors.
    if (callbackFailure) {
        std::rethrow_exception(callbackFailure);
    }
    if (cancelled_) {
        throw UpdateCancelled();
    }
    if (!failure.isEmpty()) {
        throw std::runtime_error(failure.toStdString());
    }
    if (lastStatus_ >= 300) {
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw HttpStatusError(lastStatus_,
                              QStringLiteral("HTTP/1.1 %1 %2").arg(lastStatus_).arg(reason));
    }
    // Aborts by fail and Disconnect were handled above, so this cancellation is the transfer
    // timeout; 30000 ms reads as 30 seconds.
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        throw std::runtime_error(QStringLiteral("The server did not answer within %1 seconds")
                                     .arg(stallTimeoutMs_ / 1000)
                                     .toStdString());
    }
    if (reply->error() != QNetworkReply::NoError) {
        throw std::runtime_error(reply->errorString().toStdString());
    }
    if (!IsSuccess(lastStatus_)) {
        throw std::runtime_error(QStringLiteral("Unexpected answer %1 from %2")
                                     .arg(lastStatus_)
                                     .arg(url.host())
                                     .toStdString());
    }
}

}  // namespace kalvo::update
