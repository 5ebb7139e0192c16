/*
 * Walks the text once, building each run in an optional THtmlInfo: "<" outside a tag closes the
 * open run and opens a tag run, ">" closes whatever run is open, and other characters may start a
 * plain run. finishRun parses a tag or entity-decodes plain text, then appends the run to items_,
 * so Count and Items see the runs in text order.
 */
#include "markup/THyperParse.h"

#include <optional>

#include "markup/EntityTable.h"

namespace kalvo::markup {

namespace {

constexpr qsizetype kCharactersBetweenMessages = 512;

}  // namespace

THyperParse::THyperParse(std::function<void()> processPending)
    : processPending_(std::move(processPending)) {}

void THyperParse::Clear() {
    items_.clear();
}

void THyperParse::SetText(const QString& text) {
    Clear();
    text_ = text;
    const QString source = text;  // the pending-message step may not change what is read

    std::optional<THtmlInfo> run;
    bool insideTag = false;
    const auto finishRun = [&] {
        if (!run) {
            return;
        }
        if (run->IsTag) {
            run->ParseTag();
        } else {
            run->Text = DecodeEntities(run->Text);
        }
        items_.push_back(std::move(*run));
        run.reset();
    };
    const auto startRun = [&](bool isTag) {
        run.emplace();
        run->IsTag = isTag;
    };

    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == u'<') {
            if (!insideTag) {
                finishRun();
                startRun(true);
                insideTag = true;
            }
        } else if (c == u'>') {
            finishRun();
            insideTag = false;
        } else {
            const char16_t code = c.unicode();
            // Control characters never start a run, and are never kept.
            if (!run && code >= 21 && !insideTag) {
                startRun(false);
            }
            if (run && code > 31) {
                run->Text += c;
            }
        }
        // With 512, processPending_ runs after characters 512, 1024 and so on, so a text of 511
        // characters never calls it.
        if ((i + 1) % kCharactersBetweenMessages == 0 && processPending_) {
            processPending_();
        }
    }
    // A tag still open at the end of the text is parsed and kept as a tag all the same.
    finishRun();
}

}  // namespace kalvo::markup
