#pragma once

// The online dialogs and the Online Results page against the real score server on a free
// loopback port, with their messages recorded instead of shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <vector>

#include "tests/server/ServerTestSupport.h"
#include "ui/OnlineDialogServices.h"

namespace kalvo::ui::test {

struct ShownMessage {
    QString title;
    QString instruction;
    QString content;
    int buttons = 0;
    int icon = 0;
};

// Records the task messages and general errors of the windows it serves.
struct MessageRecorder {
    std::vector<ShownMessage> messages;
    std::vector<QString> errors;

    OnlineDialogServices Services(int port) {
        OnlineDialogServices services;
        services.endpoint = [port] {
            return online::ScoreEndpoint{QStringLiteral("127.0.0.1"), port};
        };
        services.readProxy = [] { return update::SystemProxy{}; };
        services.showMessage = [this](const QString& title, const QString& instruction,
                                      const QString& content, int buttons, int icon) {
            messages.push_back({title, instruction, content, buttons, icon});
            return 1;
        };
        services.showError = [this](QWidget*, const QString& text) { errors.push_back(text); };
        return services;
    }
};

// Records the URLs asked for and answers each with `answer`, running `during` while the
// request "waits".
class ScriptedClient final : public online::HttpClient {
  public:
    void SetProxy(const QString&, int) override {}
    QString ProxyHost() const override { return {}; }
    int ProxyPort() const override { return 0; }
    online::HttpResponse Get(const QString& url) override {
        urls << url;
        if (during) {
            during();
        }
        return answer;
    }
    QStringList urls;
    online::HttpResponse answer{200, "OK"};
    std::function<void()> during;
};

// Runs `act` on the modal dialog `T` as soon as it shows (polling, bounded at 10 s).
template <class Dialog>
void WhenShown(Dialog& dialog, std::function<void(Dialog&)> act) {
    auto* poll = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, &dialog, act] {
        if (dialog.isVisible() || waited->elapsed() > 10000) {
            poll->stop();
            poll->deleteLater();
            const bool shown = dialog.isVisible();
            delete waited;
            if (shown) {
                act(dialog);
            } else {
                ADD_FAILURE() << "the dialog did not show";
            }
        }
    });
    poll->start(5);
}

}  // namespace kalvo::ui::test
