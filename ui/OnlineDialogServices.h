#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "online/HttpClient.h"
#include "online/ScoreEndpoint.h"
#include "online/ScoreProtocol.h"

class QWidget;

namespace kalvo::ui {

// What the online dialogs use of the system; tests replace any part.
struct OnlineDialogServices {
    // The score server, resolved at each request so a changed setting applies at once.
    std::function<online::ScoreEndpoint()> endpoint;
    std::unique_ptr<online::HttpClient> client;    // default: Qt Network, 60 s read time-out
    online::ScoreProtocol::ProxyReader readProxy;  // default: the system's proxy
    // ShowTaskMessage(title, instruction, content, buttons, icon) by default.
    std::function<int(const QString&, const QString&, const QString&, int, int)> showMessage;
    // The general error report (ShowGeneralError) by default.
    std::function<void(QWidget*, const QString&)> showError;
};

// Runs `handler`; an error that escapes it goes to `services.showError`.
inline void RunGuarded(const OnlineDialogServices& services, QWidget* parent,
                       const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        services.showError(parent, QString::fromUtf8(error.what()));
    }
}

}  // namespace kalvo::ui
