#pragma once

// A log on the window: read-only lines of text, only ever appended at the end, each new line
// scrolled into view. Lines are kept exactly as given (tabs too); the log adds nothing of its
// own and has no limit on the number of lines.

#include <QPlainTextEdit>
#include <QStringList>

namespace kalvo::ui {

class TLogMemo : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TLogMemo(QWidget* parent = nullptr);

    // Appends `text`; a text with line breaks adds one line per part.
    void Add(const QString& text);
    void Clear();
    const QStringList& Lines() const { return lines_; }

  private:
    QStringList lines_;
};

}  // namespace kalvo::ui
