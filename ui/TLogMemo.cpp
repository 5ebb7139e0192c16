/*
 * Keeps the shown text and a list of lines in step: Add appends each line to both, so Lines()
 * matches the display, and Clear empties both.
 */
#include "ui/TLogMemo.h"

#include <QRegularExpression>
#include <QScrollBar>

namespace kalvo::ui {

TLogMemo::TLogMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setFrameStyle(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Result lines line up their columns with tabs.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
    setUndoRedoEnabled(false);
}

void TLogMemo::Add(const QString& text) {
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    // Splits at CRLF, CR or LF. An empty text adds one empty line, and a trailing break adds an
    // empty last line.
    for (const QString& line : text.split(kLineBreak)) {
        lines_.append(line);
        appendPlainText(line);
    }
    // Scrolls to the end so the newest line is visible.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TLogMemo::Clear() {
    lines_.clear();
    clear();
}

}  // namespace kalvo::ui
