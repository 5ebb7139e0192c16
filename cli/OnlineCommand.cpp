// kalvo-cli online: the published results as the Online Results page lists them.

#include <QStringList>
#include <cstdio>
#include <exception>

#include "cli/Command.h"
#include "online/DatabaseCopyFile.h"
#include "online/QtHttpClient.h"
#include "online/ResultsList.h"
#include "online/ScoreProtocol.h"
#include "update/ProgramVersion.h"

namespace kalvo::cli {

namespace {

// Text from the server goes to a terminal: control characters (escape sequences, tabs that
// would shift the columns) are shown as "?".
QString Printable(QString text) {
    // Looks at each UTF-16 unit: C0 controls, DEL and the Other_Control category, which adds the
    // C1 range, all become '?'. Ordinary text, accents included, is left as it is.
    for (QChar& c : text) {
        if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control) {
            c = u'?';
        }
    }
    return text;
}

void PrintRows(const online::ResultsList& list) {
    for (const online::ResultRow& row : list.Rows()) {
        const online::OnlineResultItem& item = row.item;
        // This order is the column order the usage text promises; changing it changes what scripts
        // reading the output get.
        const QString fields[] = {
            item.name, item.shownValue, item.score, item.cores,   item.ghz,    item.user, item.mail,
            item.time, item.version,    item.host,  item.threads, item.vendor, item.id,   item.mhz};
        QStringList columns;
        for (const QString& field : fields) {
            columns << Printable(field);
        }
        // Tabs inside fields were already replaced, so each tab here ends exactly one column.
        const QString line = columns.join(u'\t');
        std::printf("%s\n", line.toUtf8().constData());
    }
}

// The default view is by score, and without --mine every submission is listed.
int OnlineCommand(const std::vector<std::string>& args) {
    online::ScoreView view = online::ScoreView::Score;
    bool mine = false;
    bool obsolete = false;
    QString name;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--obsolete") {
            obsolete = true;
        } else if (arg == "--sort" || arg == "--mine") {
            if (i + 1 >= args.size()) {
                return UsageError(arg + " needs a value");
            }
            const std::string& value = args[++i];
            if (arg == "--mine") {
                mine = true;
                // The name is decoded from the local 8-bit encoding, the way the terminal passes
                // arguments.
                name = QString::fromLocal8Bit(value);
            } else if (value == "score") {
                view = online::ScoreView::Score;
            } else if (value == "core") {
                view = online::ScoreView::PerCore;
            } else if (value == "thread") {
                view = online::ScoreView::PerThread;
            } else {
                return UsageError("--sort must be score, core or thread");
            }
        } else {
            return UsageError("unknown argument '" + arg + "'");
        }
    }

    // The download uses its own read timeout and byte limit, which differ from those of the upload
    // in bench.
    online::QtHttpClient client(online::kDownloadReadTimeoutMs, online::kMaxDatabaseBytes);
    online::ScoreProtocol protocol(client,
                                   online::ConfiguredScoreEndpoint(platform::QSettingsStore()));
    online::DatabaseCopyFile copy;
    // Downloads into a local copy file; Load below reads the rows from that copy.
    protocol.DownloadScoreDatabase(mine, name, copy);
    online::ResultsList list;
    try {
        // The view is set before Load, so the rows are ordered for the chosen sort as they are
        // loaded.
        list.SetView(view);
        list.Load(copy.Read(), obsolete, update::ProgramVersion());
    } catch (const std::exception&) {
        PrintRows(list);  // what was read before the error, as the page keeps it
        // After printing the partial list, the same exception goes on to the caller.
        throw;
    }
    // Reached only when Load succeeded; each row becomes one tab-separated line.
    PrintRows(list);
    return 0;
}

const CommandRegistration registration({
    "online",
    "  kalvo-cli online [--sort score|core|thread] [--mine NAME] [--obsolete]\n"
    "      the published results, highest first: name, shown value, then the record's fields\n"
    "      (score, cores, GHz, user, mail, time, version, host, threads, vendor, id, MHz),\n"
    "      tab-separated; --mine lists NAME's submissions only; --obsolete adds results of old\n"
    "      versions. The server is KALVO_SCORE_SERVER, else the Server setting, else the default",
    OnlineCommand,
});

}  // namespace

}  // namespace kalvo::cli
