#pragma once

// UpdateHttp over Qt Network. A request runs a local event loop until it is over, so the window
// goes on processing its events meanwhile.

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>

#include "update/UpdateHttp.h"

class QNetworkReply;

namespace kalvo::update {

class NetworkUpdateHttp final : public UpdateHttp {
  public:
    // `stallTimeoutMs`: the longest wait for the next bytes of an answer, connecting included.
    explicit NetworkUpdateHttp(int stallTimeoutMs = 30000);

    void SetProxy(const HttpProxy& proxy) override;
    void Get(const QUrl& url, QIODevice& sink, const TransferEvents& events,
             qint64 maxBytes) override;
    void Disconnect() override;
    int LastStatus() const override { return lastStatus_; }

  private:
    QNetworkAccessManager manager_;
    int stallTimeoutMs_;
    QPointer<QNetworkReply> reply_;
    bool cancelled_ = false;
    int lastStatus_ = 0;
};

}  // namespace kalvo::update
