#pragma once

// The HTTP side of the update check: one GET at a time into a device, with progress, a size
// limit and cancelling from within a progress callback. The program uses NetworkUpdateHttp;
// tests may put their own in its place.

#include <QString>
#include <QUrl>
#include <functional>
#include <stdexcept>

class QIODevice;

namespace kalvo::update {

// Ends a check quietly: the user cancelled, or the check decided to stop. Carries no message
// and is never shown.
class UpdateCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return ""; }
};

// The server answered with an error status ("HTTP/1.1 404 Not Found").
class HttpStatusError : public std::runtime_error {
  public:
    HttpStatusError(int status, const QString& message)
        : std::runtime_error(message.toStdString()), status_(status) {}
    int Status() const { return status_; }

  private:
    int status_;
};

// The proxy of the following requests; an empty host means a direct connection.
struct HttpProxy {
    QString host;
    int port = 0;
    bool basicAuthentication = false;
};

// Progress of the body of a successful answer, in bytes: Begin with the announced length (0 when
// the server announces none), Work with the count so far, End once the transfer is over (also
// after a failure).
struct TransferEvents {
    std::function<void(qint64 total)> begin;
    std::function<void(qint64 count)> work;
    std::function<void()> end;
};

class UpdateHttp {
  public:
    virtual ~UpdateHttp() = default;

    virtual void SetProxy(const HttpProxy& proxy) = 0;

    // GETs `url` and writes the body of a successful answer to `sink`; returns once the
    // transfer is over. An answer longer than `maxBytes` (when not negative) fails. Throws
    // UpdateCancelled after Disconnect, HttpStatusError for an error status, std::runtime_error
    // for every other failure.
    virtual void Get(const QUrl& url, QIODevice& sink, const TransferEvents& events,
                     qint64 maxBytes) = 0;

    // Ends the running transfer (from a progress callback or the window's Cancel button).
    virtual void Disconnect() = 0;

    // The status of the last answer; 0 when there was none.
    virtual int LastStatus() const = 0;
};

}  // namespace kalvo::update
