#pragma once

// Where the score database lives: host and port of its HTTP endpoint. The build names a
// default; the "Server" value of the program's settings overrides it, and the environment
// variable KALVO_SCORE_SERVER overrides both, so a user can point the program at a server of
// their own.

#include <QString>
#include <optional>

#include "platform/SettingsStore.h"

namespace kalvo::online {

struct ScoreEndpoint {
    QString host;  // a host name, an IPv4 address or a bracketed IPv6 address ("[::1]")
    int port = 80;

    // "host" for port 80, else "host:port": what follows "http://" in every URL.
    QString Authority() const;
    // "http://" + Authority() + "/db/?"
    QString QueryBase() const;
};

// Reads "host" or "host:port". Host names hold letters, digits, "-" and "."; a port is 1 to
// 65535. Anything else (blanks, "/", "@", a user part) throws std::runtime_error with the text,
// so no setting can change the path or the target of the requests.
ScoreEndpoint ParseScoreEndpoint(const QString& text);

// The build's default (KALVO_SCORE_SERVER_DEFAULT), unless `setting` or then `environment` holds
// a non-empty text, which wins.
ScoreEndpoint ResolveScoreEndpoint(const std::optional<QString>& setting,
                                   const std::optional<QString>& environment);

// The endpoint this program uses: the environment, then the "Server" value of `settings`, then
// the build's default.
ScoreEndpoint ConfiguredScoreEndpoint(const platform::SettingsStore& settings);

// The build's default text.
QString DefaultScoreServer();

}  // namespace kalvo::online
