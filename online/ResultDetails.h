#pragma once

// What the details panel of the Online Results page shows for the selected result.

#include <QString>

#include "online/ScoreDatabase.h"

namespace kalvo::online {

struct ResultDetails {
    QString name;                 // IdNamePanel
    QString speed;                // IdSpeedPanel
    QString date;                 // IdDatePanel
    QString index;                // IdIndexPanel
    QString owner;                // LinkLabel caption (mark-up)
    QString ownerHint;            // the owner label's tool tip: the e-mail address, or empty
    QString cores;                // IdCoresPanel
    QString threads;              // IdThreadsPanel
    QString version;              // IdVersionPanel
    bool buttonsVisible = false;  // Delete, Visit Page, Copy URI
    bool deleteEnabled = false;
};

// The details of `item`, or of no selection when it is nullptr. Delete is offered only in the
// My Submissions view and for a result with an e-mail address.
ResultDetails DescribeResult(const OnlineResultItem* item, bool mySubmissions);

// `value` unless it is empty, else `fallback`.
QString TextOrDefault(const QString& value, const QString& fallback);

// `text` for the link label's mark-up: "&", "<", ">" and the double quote as entities, so text
// from the server can neither add nor change a link.
QString MarkupText(const QString& text);

// "Anonymous" or the user name; with an e-mail address, a mailto: link around it.
QString OwnerMarkup(const QString& user, const QString& mail);

// A day number with "." decimals ("45659.5") as the user's short date and long time, the time
// left out at midnight; "Unknown" for an empty or unreadable text.
QString DayNumberText(const QString& time);

// Whether a link taken from server data may be handed to the desktop: mailto:, http: and
// https: only.
bool IsSafeExternalLink(const QString& uri);

}  // namespace kalvo::online
