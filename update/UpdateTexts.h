#pragma once

// Texts of the update check that carry numbers or mark-up.

#include <QString>

namespace kalvo::update {

// A size for people: "1,024 bytes", "2 KB", "1.5 MB", "2.25 GB" in the user's number format.
// Each unit starts above (not at) the next smaller one's 1024.
QString FormatByteSize(qint64 bytes);

// What the confirmation dialog's message needs to know.
struct ConfirmationFacts {
    QString foundVersion;
    QString applicationTitle;
    qint64 foundSize = 0;
    QString homePage;  // links "announced" when not empty
    bool autoRestart = false;
};

// The mark-up of the question "Would you like to download and install this update now?" with
// the new version, the program's title in bold, the size and the announcement.
QString ConfirmationMessage(const ConfirmationFacts& facts);

}  // namespace kalvo::update
