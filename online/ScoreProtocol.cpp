/*
 * Builds the query URLs for the score server and runs each request through the shared HTTP client.
 * Before every GET, the proxy is set again from the reader. Uploads and deletions return an
 * outcome instead of throwing. The database download lets errors from the proxy and the client
 * reach its caller.
 */
#include "online/ScoreProtocol.h"

#include <exception>

#include "online/QueryEscaping.h"

namespace kalvo::online {

RequestOutcome ClassifyAnswer(const HttpResponse& response) {
    // The body must be exactly "OK"; a trailing newline or "ok" counts as a failure.
    if (response.status == 200 && response.body == "OK") {
        return {true, {}};
    }
    // A failing answer with an empty body gives an empty error text.
    return {false, QString::fromUtf8(response.body)};
}

ScoreProtocol::ScoreProtocol(HttpClient& client, ScoreEndpoint endpoint, ProxyReader readProxy)
    : client_(client), endpoint_(std::move(endpoint)), readProxy_(std::move(readProxy)) {
    // An empty reader is replaced here, so readProxy_ can always be called.
    if (!readProxy_) {
        readProxy_ = [] { return update::ReadSystemProxy(); };
    }
}

void ScoreProtocol::ApplyProxySettings() {
    const update::SystemProxy proxy = readProxy_();
    if (proxy.found) {
        client_.SetProxy(proxy.host, proxy.port);
    } else {
        // Clearing the proxy when none is found stops a proxy from an earlier request from staying
        // in use.
        client_.SetProxy({}, 0);
    }
}

QString ScoreProtocol::ItemPageUrl(const QString& id) const {
    return endpoint_.QueryBase() + EncodeQueryPair(QStringLiteral("iid"), id);
}

QString ScoreProtocol::DatabaseUrl(bool mySubmissions, const QString& userName) const {
    QString url = endpoint_.QueryBase() + QStringLiteral("oper=getdb");
    if (mySubmissions) {
        url += u'&' + EncodeQueryPair(QStringLiteral("user"), userName);
    }
    return url;
}

void ScoreProtocol::DownloadScoreDatabase(bool mySubmissions, const QString& userName,
                                          DatabaseCopyFile& copy) {
    copy.EnsureName();
    const QString url = DatabaseUrl(mySubmissions, userName);
    // Unlike Exchange, nothing is caught here, so a proxy error reaches the caller before any
    // request is made.
    ApplyProxySettings();
    const HttpResponse response = client_.Get(url);
    // Other statuses are ignored without an error, and the earlier copy stays as it was.
    if (response.status == 200) {
        copy.Replace(response.body);
    }
}

QString ScoreProtocol::UploadUrl(const QString& name, const QString& mail, const QStringList& lines,
                                 bool leaveOutHost) const {
    QString url = endpoint_.QueryBase() +
                  EncodeQueryPair(QStringLiteral("user"), TrimControls(name)) + u'&' +
                  EncodeQueryPair(QStringLiteral("mail"), TrimControls(mail));
    for (const QString& line : lines) {
        // Only the first "=" splits a line, so "cpu=A=B" sends key "cpu" with value "A=B"; a line
        // without "=" sends its whole text as the key with an empty value.
        const qsizetype equals = line.indexOf(u'=');
        const QString key = equals < 0 ? line : line.left(equals);
        QString value = equals < 0 ? QString() : line.mid(equals + 1);
        if (leaveOutHost && key.compare(u"host", Qt::CaseInsensitive) == 0) {
            value = QStringLiteral("NONE");
        }
        url += u'&' + EncodeQueryPair(key, value);
    }
    return url;
}

RequestOutcome ScoreProtocol::UploadScore(const QString& name, const QString& mail,
                                          const QStringList& lines, bool leaveOutHost) {
    return Exchange(UploadUrl(name, mail, lines, leaveOutHost));
}

RequestOutcome ScoreProtocol::DeleteSubmission(const QString& itemUrl, const QString& password) {
    // itemUrl already ends in a query (from ItemPageUrl), so the extra parameters are joined with
    // "&".
    return Exchange(itemUrl + QStringLiteral("&oper=delete&") +
                    EncodeQueryPair(QStringLiteral("check"), TrimControls(password)));
}

RequestOutcome ScoreProtocol::RequestDeletePassword(const QString& itemUrl) {
    return Exchange(itemUrl + QStringLiteral("&oper=sendmail"));
}

RequestOutcome ScoreProtocol::Exchange(const QString& url) {
    try {
        ApplyProxySettings();
        return ClassifyAnswer(client_.Get(url));
    } catch (const std::exception& e) {
        return {false, QString::fromStdString(e.what())};
    }
}

}  // namespace kalvo::online
