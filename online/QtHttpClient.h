#pragma once

// HttpClient over Qt Network. A request runs a local event loop until it is complete, so the
// window (or the command line's application object) goes on processing its events meanwhile.

#include <QNetworkAccessManager>

#include "online/HttpClient.h"

namespace kalvo::online {

class QtHttpClient final : public HttpClient {
  public:
    // The longest time a whole answer may take: a server that keeps sending a few bytes now and
    // then never lets the read time-out end the request, this does.
    static constexpr int kAnswerTimeoutMs = 5 * 60 * 1000;

    // `readTimeoutMs`: the longest wait for the next bytes of an answer (connecting included);
    // 0 waits without limit. `maxBodyBytes`: a longer answer fails. `answerTimeoutMs`: the
    // longest time from the request to the end of its answer; 0 waits without limit.
    QtHttpClient(int readTimeoutMs, qint64 maxBodyBytes, int answerTimeoutMs = kAnswerTimeoutMs);

    void SetProxy(const QString& host, int port) override;
    QString ProxyHost() const override { return proxyHost_; }
    int ProxyPort() const override { return proxyPort_; }

    HttpResponse Get(const QString& url) override;

    bool Busy() const { return busy_; }

  private:
    QNetworkAccessManager manager_;
    int readTimeoutMs_;
    qint64 maxBodyBytes_;
    int answerTimeoutMs_;
    QString proxyHost_;
    int proxyPort_ = 0;
    bool busy_ = false;
};

}  // namespace kalvo::online
