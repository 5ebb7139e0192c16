#pragma once

// The exchanges with the score database: every one a single GET under "/db/" of the endpoint,
// through one HTTP client whose proxy is set from the system's settings before each request.

#include <QString>
#include <QStringList>
#include <functional>

#include "online/DatabaseCopyFile.h"
#include "online/HttpClient.h"
#include "online/ScoreEndpoint.h"
#include "update/SystemProxy.h"

namespace kalvo::online {

// The outcome of an upload, a delete or a password e-mail request.
struct RequestOutcome {
    bool success = false;
    QString error;  // the reason of a failure, shown to the user as it stands
};

// Success exactly for status 200 with the body "OK" (no more, no less, case-sensitive); any
// other answer fails with the whole body as its error text.
RequestOutcome ClassifyAnswer(const HttpResponse& response);

// How long the exchanges wait and how much they read. The page's download gives up a read that
// waits longer than 5 s; the dialogs wait a minute, so a server that stops answering cannot
// keep a dialog open for good.
inline constexpr int kDownloadReadTimeoutMs = 5000;
inline constexpr int kDialogReadTimeoutMs = 60000;
inline constexpr qint64 kMaxDatabaseBytes = 16 * 1024 * 1024;
inline constexpr qint64 kMaxAnswerBytes = 64 * 1024;

class ScoreProtocol {
  public:
    using ProxyReader = std::function<update::SystemProxy()>;

    // `readProxy` gives the system's proxy (update::ReadSystemProxy by default).
    ScoreProtocol(HttpClient& client, ScoreEndpoint endpoint, ProxyReader readProxy = {});

    const ScoreEndpoint& Endpoint() const { return endpoint_; }

    // Sets the client's proxy from the system's settings, or clears it (host empty, port 0).
    // Throws update::ConversionError for a proxy setting without a usable port.
    void ApplyProxySettings();

    // "http://" + endpoint + "/db/?iid=" + the id (escaped like any query value, which leaves
    // the decimal ids of the database as they are).
    QString ItemPageUrl(const QString& id) const;

    // The database download: GETs "oper=getdb" (with "&user=<userName>" when `mySubmissions`)
    // and on status 200 writes the body to `copy`, naming it first when it has no name. Errors
    // of the client pass to the caller as HttpError; `copy` is then not touched, nor with a
    // status other than 200.
    void DownloadScoreDatabase(bool mySubmissions, const QString& userName, DatabaseCopyFile& copy);

    // The upload: user and mail (trimmed), then the lines, each "name=value" escaped; the value
    // of a "host" line is sent as "NONE" when `leaveOutHost`.
    RequestOutcome UploadScore(const QString& name, const QString& mail, const QStringList& lines,
                               bool leaveOutHost);
    // itemUrl + "&oper=delete&check=" + the trimmed password, escaped.
    RequestOutcome DeleteSubmission(const QString& itemUrl, const QString& password);
    // itemUrl + "&oper=sendmail".
    RequestOutcome RequestDeletePassword(const QString& itemUrl);

    // The URLs of the exchanges above.
    QString DatabaseUrl(bool mySubmissions, const QString& userName) const;
    QString UploadUrl(const QString& name, const QString& mail, const QStringList& lines,
                      bool leaveOutHost) const;

  private:
    // GET and classify; every failure becomes a failed outcome with its text.
    RequestOutcome Exchange(const QString& url);

    HttpClient& client_;
    ScoreEndpoint endpoint_;
    ProxyReader readProxy_;
};

}  // namespace kalvo::online
