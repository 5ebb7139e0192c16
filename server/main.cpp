// kalvo-scored: the score database the program's Online Results page talks to.

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "server/Mailer.h"
#include "server/ScoreHttpServer.h"
#include "server/ScoreService.h"
#include "server/ScoreStore.h"

#ifndef KALVO_SCORE_SERVER_DEFAULT
#error "KALVO_SCORE_SERVER_DEFAULT must name the default address (host:port)"
#endif

namespace {

using namespace kalvo::server;

// KALVO_SCORE_SERVER_DEFAULT is joined to the neighbouring literals, so it must expand to a string
// literal.
constexpr const char* kUsage =
    "usage: kalvo-scored [--listen HOST:PORT] [--database FILE] [--outbox DIR]\n"
    "                    [--sendmail COMMAND] [--public-url URL]\n"
    "  --listen      address to serve on (default " KALVO_SCORE_SERVER_DEFAULT
    ")\n"
    "  --database    the SQLite file, created on first start\n"
    "                (default $XDG_DATA_HOME/kalvo/scores.sqlite)\n"
    "  --outbox      folder the delete-password e-mails are written to when no --sendmail is\n"
    "                given (default: 'outbox' beside the database)\n"
    "  --sendmail    a sendmail-compatible command that takes the message on standard input,\n"
    "                e.g. \"/usr/sbin/sendmail -t -i\"\n"
    "  --public-url  how users reach the server, for links in e-mails (default http://LISTEN)\n";

// An empty string means the option was not given; main fills in the default.
struct Options {
    std::string listen = KALVO_SCORE_SERVER_DEFAULT;
    std::string database;
    std::string outbox;
    std::string sendmail;
    std::string publicUrl;
};

// Uses XDG_DATA_HOME when it is set and non-empty, otherwise $HOME/.local/share, otherwise the
// current directory. mkdir results are ignored, so a folder that already exists is simply used.
std::string DataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg != nullptr && *xdg != '\0' ? xdg
                       : home != nullptr              ? std::string(home) + "/.local/share"
                                                      : ".";
    ::mkdir(base.c_str(), 0700);
    base += "/kalvo";
    ::mkdir(base.c_str(), 0700);
    return base;
}

// Each argument must be a known option followed by its value, and any next argument counts as that
// value, so "--database --listen" sets the database to "--listen". A repeated option keeps its
// last value.
bool ParseOptions(int argc, char** argv, Options& options) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string* target = arg == "--listen"       ? &options.listen
                              : arg == "--database"   ? &options.database
                              : arg == "--outbox"     ? &options.outbox
                              : arg == "--sendmail"   ? &options.sendmail
                              : arg == "--public-url" ? &options.publicUrl
                                                      : nullptr;
        // An unknown option, or a known one given as the last argument with no value, sends main
        // to the usage text.
        if (target == nullptr || i + 1 >= args.size()) {
            return false;
        }
        *target = args[++i];
    }
    return true;
}

// Global so the signal handler can reach the running server.
std::unique_ptr<ScoreHttpServer> g_server;

void StopOnSignal(int) {
    if (g_server) {
        g_server->Stop();
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The last colon splits the address. With no colon, substr(0, npos) makes the whole text the
    // host and the port is 80. A port stoi cannot parse becomes -1, which the range check refuses.
    const std::size_t colon = options.listen.rfind(':');
    int port = 0;
    try {
        port = colon == std::string::npos ? 80 : std::stoi(options.listen.substr(colon + 1));
    } catch (const std::exception&) {
        port = -1;
    }
    const std::string host = options.listen.substr(0, colon);
    if (host.empty() || port <= 0 || port > 65535) {
        std::fprintf(stderr, "kalvo-scored: '%s' is not HOST:PORT\n", options.listen.c_str());
        return 2;
    }
    try {
        // DataFolder runs only when no --database is given, so an explicit path creates no
        // folders.
        const std::string folder = options.database.empty() ? DataFolder() : std::string();
        const std::string database =
            options.database.empty() ? folder + "/scores.sqlite" : options.database;
        ScoreStore store(database);
        std::unique_ptr<Mailer> mailer;
        if (!options.sendmail.empty()) {
            mailer = std::make_unique<CommandMailer>(options.sendmail);
        } else {
            // The directory part of the database path: "/srv/k/scores.sqlite" gives
            // "/srv/k/outbox", and a bare file name gives "./outbox".
            const std::string databaseFolder = database.find('/') == std::string::npos
                                                   ? "."
                                                   : database.substr(0, database.rfind('/'));
            mailer = std::make_unique<OutboxMailer>(
                options.outbox.empty() ? databaseFolder + "/outbox" : options.outbox);
        }
        ServiceOptions serviceOptions;
        serviceOptions.publicBase =
            options.publicUrl.empty() ? "http://" + options.listen : options.publicUrl;
        ScoreService service(store, *mailer, serviceOptions);

        // Writing to a mail command that has ended must give an error, not end the server.
        std::signal(SIGPIPE, SIG_IGN);
        // The log callback writes each line the server reports to standard error.
        g_server = std::make_unique<ScoreHttpServer>(
            service, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        // Installed only once g_server exists, so a signal always finds a server to stop.
        std::signal(SIGINT, StopOnSignal);
        std::signal(SIGTERM, StopOnSignal);
        if (g_server->Bind(host, port) < 0) {
            std::fprintf(stderr, "kalvo-scored: cannot listen on %s\n", options.listen.c_str());
            return 1;
        }
        std::fprintf(stderr, "kalvo-scored: serving %s on http://%s/db/\n", database.c_str(),
                     options.listen.c_str());
        // Serve returns after Stop. The reset destroys the server while the service, store and
        // mailer it uses still exist; the global would otherwise outlive them.
        const bool served = g_server->Serve();
        g_server.reset();
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalvo-scored: %s\n", e.what());
        return 1;
    }
}
