#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "markup/THtmlInfo.h"

namespace kalvo::markup {

// Splits a mark-up text into runs of plain text and tags. Characters with codes below 32 are
// never kept; "<" inside a tag and ">" outside one are dropped; plain runs are entity-decoded.
class THyperParse {
  public:
    // `processPending` runs after every 512 characters read, so that a long text does not
    // freeze the caller's window; it must not assign a new text to this parser.
    explicit THyperParse(std::function<void()> processPending = {});

    int Count() const { return static_cast<int>(items_.size()); }
    const THtmlInfo& Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    void Clear();

    const QString& Text() const { return text_; }
    // Clears the runs and parses `text`.
    void SetText(const QString& text);

  private:
    std::function<void()> processPending_;
    QString text_;
    std::vector<THtmlInfo> items_;
};

}  // namespace kalvo::markup
