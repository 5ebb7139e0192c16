#pragma once

// The downloaded score database turned into result records.

#include <QString>
#include <functional>

#include "online/IniDocument.h"

namespace kalvo::online {

// One published result as the results list holds it. All fields are texts.
struct OnlineResultItem {
    QString name;        // decoded "cpu" after CleanProcessorName; the row's caption
    QString shownValue;  // the list's second column, set by the score view
    QString score;       // "score" rounded to an integer
    QString cores;       // "cores" rounded
    QString ghz;         // "speed" / 1000, two decimals in the user's format
    QString user;        // decoded "user"
    QString mail;        // decoded "mail"
    QString time;        // decoded "time": a day number since 30 December 1899, "." decimal
    QString version;     // "kalvo" as it stands
    QString host;        // decoded "host"
    QString threads;     // "threads" rounded
    QString vendor;      // decoded "vendor"
    QString id;          // decoded "id": the item's identifier in the database
    QString mhz;         // "speed" rounded
};

// Results of program versions older than this are listed only with obsolete items shown.
inline constexpr char16_t kMinimumListedVersion[] = u"1.1.1.75";

// A number of the database: "." as decimal separator (the first "." stands for the user's
// decimal separator). Throws std::runtime_error "'<text>' is not a valid floating point value"
// for anything else, and for values that are not finite or do not fit a 64-bit integer.
double ParseDatabaseNumber(const QString& text);

// Reads the items "Item_0" to "Item_<Count-1>" of the "Main" section's "Count" and hands one
// record per listed item to `add`, in document order. Missing values take their defaults
// (`ownVersion` for "kalvo"). Items older than kMinimumListedVersion are skipped unless
// `showObsolete`. A bad number or version stops the reading with its error; records handed
// over before stay handed over.
void LoadScoreDatabase(const IniDocument& document, bool showObsolete, const QString& ownVersion,
                       const std::function<void(OnlineResultItem)>& add);

}  // namespace kalvo::online
