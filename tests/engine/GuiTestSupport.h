#pragma once

// Drawing text into a QImage needs the fonts of a QGuiApplication. The engine's test program
// creates one on first use, headless, and keeps it to the end; a test program that already has
// an application object keeps that one.

#include <QGuiApplication>

namespace kalvo::test {

inline void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "engine_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

}  // namespace kalvo::test
