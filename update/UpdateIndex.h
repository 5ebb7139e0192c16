#pragma once

// The update index: a small mark-up file on the update server that names the newest installer
// and program file and carries the release notes.
//
//   <update version="1.0">
//   <setup file="kalvo-setup-1.2.0.0.run" version="1.2.0.0" size="4096000" ed25519="...">
//   <portable file="kalvo-1.2.0.0" version="1.2.0.0" size="2048000" ed25519="...">
//   <notes>Faster <b>benchmark</b>.</notes>
//
// Tags need no order or nesting; when a kind occurs more than once the last tag counts.

#include <QString>
#include <cstdint>

#include "update/WebUpdateModes.h"

namespace kalvo::update {

// The attributes of one "setup" or "portable" tag.
struct IndexEntry {
    bool seen = false;  // a tag of this kind occurred
    QString file;       // relative to the update folder
    QString version;
    QString size;       // bytes, as written
    QString signature;  // base64 Ed25519 signature of the file's bytes
};

struct UpdateIndex {
    IndexEntry setup;
    IndexEntry portable;
    QString notes;  // everything between "notes" and "/notes", mark-up kept, trimmed
};

// The entry a check goes on with.
struct FoundEntry {
    QString version;
    QString file;
    std::int32_t size = 0;  // 0 when the index gives none or not a number
    QString signature;
    bool portable = false;

    // Both a file and a version are given.
    bool Found() const { return !file.isEmpty() && !version.isEmpty(); }
};

// Reads an index. Setup tags count only when `mode` allows setup entries, portable tags only
// when it allows portable ones; inside the notes a tag of a kind that is not allowed is part of
// the notes. Throws std::runtime_error("Invalid or unsupported Index version specified") for an
// "update" tag whose version is not exactly "1.0".
UpdateIndex ReadUpdateIndex(const QString& text, TMyUpdateMode mode);

// The entry this copy uses: an installed copy prefers the installer, a portable copy the
// program file; umAuto falls back to the other kind when the preferred one is missing.
FoundEntry ChooseIndexEntry(const UpdateIndex& index, TMyUpdateMode mode, bool installed);

// The index's file name: `indexName`, or `applicationTitle` when that is empty, with blanks and
// "_" turned into "-", and ".xml" appended ("Kalvo" gives "Kalvo.xml").
QString IndexFileName(const QString& indexName, const QString& applicationTitle);

// `name` without its last extension: "Kalvo.xml" gives "Kalvo", "a.b.xml" gives "a.b".
QString DropFileExtension(const QString& name);

}  // namespace kalvo::update
