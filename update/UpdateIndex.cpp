/*
 * Turns the text of an update index into an UpdateIndex and picks from it the entry a check
 * follows. ReadUpdateIndex walks the parser's runs once, keeping the last setup and portable tags
 * the mode allows and gathering the notes. ChooseIndexEntry copies one of those tags into a
 * FoundEntry and converts its size.
 */
#include "update/UpdateIndex.h"

#include <stdexcept>

#include "markup/THyperParse.h"
#include "update/ConversionError.h"

namespace kalvo::update {

namespace {

bool SetupAllowed(TMyUpdateMode mode) {
    return mode != umPortable;
}

bool PortableAllowed(TMyUpdateMode mode) {
    return mode != umSetup;
}

bool IsTag(const markup::THtmlInfo& run, QStringView name) {
    return run.IsTag && run.TagName.compare(name, Qt::CaseInsensitive) == 0;
}

IndexEntry EntryOf(const markup::THtmlInfo& tag) {
    IndexEntry entry;
    entry.seen = true;
    entry.file = tag.GetParam(u"file");
    entry.version = tag.GetParam(u"version");
    entry.size = tag.GetParam(u"size");
    entry.signature = tag.GetParam(u"ed25519");
    return entry;
}

void Take(FoundEntry& found, const IndexEntry& entry, bool portable) {
    found.file = entry.file;
    found.version = entry.version;
    found.signature = entry.signature;
    found.portable = portable;
    try {
        // Negative sizes are ignored too, so a fresh FoundEntry keeps 0.
        const std::int32_t size = StrToInt(entry.size);
        if (size >= 0) {
            found.size = size;
        }
    } catch (const ConversionError&) {
        // A size that is not a number leaves the size as it was.
    }
}

}  // namespace

UpdateIndex ReadUpdateIndex(const QString& text, TMyUpdateMode mode) {
    markup::THyperParse parser;
    parser.SetText(text);

    UpdateIndex index;
    bool notesOpen = false;
    for (int i = 0; i < parser.Count(); ++i) {
        const markup::THtmlInfo& run = parser.Items(i);
        if (!run.IsTag) {
            if (notesOpen) {
                index.notes += run.Text;
            }
        } else if (IsTag(run, u"update")) {
            // Only the version attribute is checked; an index with no update tag at all is still
            // read.
            if (run.GetParam(u"version") != u"1.0") {
                throw std::runtime_error("Invalid or unsupported Index version specified");
            }
        } else if (SetupAllowed(mode) && IsTag(run, u"setup")) {
            index.setup = EntryOf(run);
        } else if (PortableAllowed(mode) && IsTag(run, u"portable")) {
            index.portable = EntryOf(run);
        } else if (IsTag(run, u"notes")) {
            notesOpen = true;
        } else if (IsTag(run, u"/notes")) {
            notesOpen = false;
        } else if (notesOpen) {
            // Other tags inside the notes are written back in angle brackets, so "<b>" stays
            // "<b>".
            index.notes += u'<' + run.Text + u'>';
        }
    }
    index.notes = index.notes.trimmed();
    return index;
}

FoundEntry ChooseIndexEntry(const UpdateIndex& index, TMyUpdateMode mode, bool installed) {
    FoundEntry found;
    // installed and !installed exclude each other, so at most one of the first two steps applies.
    // For umAuto, an installed copy and only a portable tag, steps one to three pass and the
    // fourth takes the portable entry.
    if (SetupAllowed(mode) && index.setup.seen && installed) {
        Take(found, index.setup, false);
    }
    if (PortableAllowed(mode) && index.portable.seen && !installed) {
        Take(found, index.portable, true);
    }
    if (mode == umAuto && !found.Found() && index.setup.seen) {
        Take(found, index.setup, false);
    }
    if (mode == umAuto && !found.Found() && index.portable.seen) {
        Take(found, index.portable, true);
    }
    return found;
}

QString IndexFileName(const QString& indexName, const QString& applicationTitle) {
    QString name = indexName.isEmpty() ? applicationTitle : indexName;
    name.replace(u' ', u'-').replace(u'_', u'-');
    return name + QStringLiteral(".xml");
}

QString DropFileExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // With no dot the index is -1, which never exceeds separator. A dot in a folder name
    // ("a.d/file") lies before the separator, so the name stays whole.
    const qsizetype separator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return dot > separator ? name.left(dot) : name;
}

}  // namespace kalvo::update
