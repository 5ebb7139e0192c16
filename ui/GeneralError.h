#pragma once

// The application's error report: an error that an event handler does not handle itself ends
// that handler and shows in a modal box with the application title, the error text and an OK
// button; the program goes on.

#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace kalvo::ui {

// The application title: the error box's title and the program's name in messages.
inline constexpr const char* kApplicationTitle = "Kalvo";

void ShowGeneralError(QWidget* parent, const QString& text);

// Runs `handler`; an exception that escapes it is shown by ShowGeneralError.
template <class Handler>
void Guarded(QWidget* parent, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowGeneralError(parent, QString::fromUtf8(error.what()));
    }
}

}  // namespace kalvo::ui
