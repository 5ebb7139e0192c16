/*
 * Builds a disposable environment for the web update component. Every path points into one
 * QTemporaryDir, and the exit and quit callbacks record their calls instead of ending the test
 * process. A test creates an UpdateWorld, hands Environment() to the component, then inspects
 * exitCode, quitCalls and catalog entries through CatalogValue.
 */
#pragma once

// A temporary world for the update component: a program file, a catalog, a lock folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "update/TMyWebUpdate.h"

namespace kalvo::update::test {

inline constexpr const char* kGuid = "{9BD78053-4C61-4C0E-81E4-F671F001E8AC}";

struct UpdateWorld {
    QTemporaryDir dir;
    // Stays -1 until exitProcess is called, then holds the last code passed to it.
    int exitCode = -1;
    int quitCalls = 0;

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QString ProgramPath() const { return Path(QStringLiteral("bin/kalvo")); }
    QString CatalogFile() const { return Path(QStringLiteral("catalog.ini")); }

    WebUpdateEnvironment Environment() {
        WebUpdateEnvironment environment;
        environment.programPath = ProgramPath();
        environment.applicationTitle = QStringLiteral("Kalvo");
        environment.catalogFile = CatalogFile();
        environment.lockFolder = dir.path();
        environment.tempFolder = Path(QStringLiteral("tmp"));
        // Both lambdas capture this, so the UpdateWorld must outlive any component that keeps the
        // environment.
        environment.exitProcess = [this](int code) { exitCode = code; };
        environment.quitApplication = [this] { ++quitCalls; };
        return environment;
    }

    // A catalog value of the entry `guid`.
    QVariant CatalogValue(const QString& guid, const char* name) const {
        QSettings settings(CatalogFile(), QSettings::IniFormat);
        // Reads the key Apps/<guid>/<name> from the INI catalog. A missing key gives an invalid
        // QVariant.
        return settings.value(QStringLiteral("Apps/") + guid + u'/' + QLatin1String(name));
    }
};

}  // namespace kalvo::update::test
