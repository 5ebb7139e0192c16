#pragma once

// The HTTP side of the score database: one GET at a time, blocking its caller. The program uses
// QtHttpClient; tests may put their own in its place.

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

namespace kalvo::online {

// A failure of the client itself: no connection, a refused connection, a time-out, an error
// status (400 and above), an answer over the size limit. The text never holds the query of
// the request, which may carry a password.
class HttpError : public std::runtime_error {
  public:
    explicit HttpError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct HttpResponse {
    int status = 0;
    QByteArray body;  // the raw bytes of the answer
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;

    // The proxy of the following requests; an empty host means a direct connection.
    virtual void SetProxy(const QString& host, int port) = 0;
    virtual QString ProxyHost() const = 0;
    virtual int ProxyPort() const = 0;

    // GETs `url` with the program's three request headers (Accept "text/html, */*",
    // Content-Type "text/html", User-Agent "Mozilla/3.0 (compatible; Indy Library)") and
    // returns once the answer is complete. Throws HttpError for the failures above, and when
    // a request of this client is still under way.
    virtual HttpResponse Get(const QString& url) = 0;
};

// The three request headers, name and value.
struct HttpHeader {
    const char* name;
    const char* value;
};
inline constexpr HttpHeader kRequestHeaders[] = {
    {"Accept", "text/html, */*"},
    {"Content-Type", "text/html"},
    {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
};

// The program's client (QtHttpClient): `readTimeoutMs` is the longest wait for the next bytes
// of an answer, 0 for no limit; a body over `maxBodyBytes` fails. Callers that include only
// this header need no Qt Network headers.
std::unique_ptr<HttpClient> MakeNetworkClient(int readTimeoutMs, qint64 maxBodyBytes);

}  // namespace kalvo::online
