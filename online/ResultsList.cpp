/*
 * Keeps the result rows, their shown values and their order together, and keeps the selection on
 * the same row across every reordering. Each row has a serial number in a vector parallel to the
 * rows, and the selection is held as a serial rather than an index. Load and Add fill the rows,
 * ApplyScoreView computes each row's second-column text from the current view, and Sort reorders
 * rows and serials together. Any call that reorders or changes the rows ends with the rows sorted,
 * and the selected index is looked up by serial each time it is asked for.
 */
#include "online/ResultsList.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

#include "online/IniDocument.h"
#include "platform/UserLocale.h"

namespace kalvo::online {

namespace {

// Only the bytes 'a' to 'z' change, so UTF-8 lead and continuation bytes pass through untouched.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// score / divisor with one decimal in the user's format. A result without a count (0) is
// shown undivided, as if the count were 1, which is the loader's default.
QString PerUnit(const QString& score, const QString& divisor) {
    const double count = divisor.toDouble();
    return platform::FormatNumber(score.toDouble() / (count > 0 ? count : 1.0), 1);
}

}  // namespace

int CompareNames(const QString& a, const QString& b) {
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    // Only the common prefix is compared byte by byte; for "Ab" and "abc" it is equal, so the
    // shorter name, "Ab", comes first.
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        // The cast to unsigned char makes non-ASCII bytes (0x80 and up) sort after all ASCII
        // letters instead of before them as negative chars.
        const auto l = static_cast<unsigned char>(AsciiUpper(left[i]));
        const auto r = static_cast<unsigned char>(AsciiUpper(right[i]));
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

double ParseSortValue(const QString& text) {
    const qsizetype ghz = text.indexOf(QStringLiteral("GHz"));
    bool ok = false;
    // A default QLocale accepts group separators, so "1,234" in an English locale reads as 1234.
    const double value = QLocale().toDouble(ghz >= 0 ? text.left(ghz) : text, &ok);
    // The shown values are the list's own numbers; anything else sorts as 0.
    return ok ? value : 0.0;
}

int ResultsList::Selected() const {
    if (!hasSelection_) {
        return -1;
    }
    // A linear search by serial, so the index stays right after Sort has moved the row.
    const auto found = std::find(serials_.begin(), serials_.end(), selectedSerial_);
    return found == serials_.end() ? -1 : static_cast<int>(found - serials_.begin());
}

const OnlineResultItem* ResultsList::SelectedItem() const {
    const int index = Selected();
    // The pointer aims into rows_; any later Add, Sort, Clear or removal can leave it dangling.
    return index < 0 ? nullptr : &rows_[static_cast<std::size_t>(index)].item;
}

void ResultsList::Select(int index) {
    // An index out of range clears the selection; the old serial stays but is ignored while
    // hasSelection_ is false.
    hasSelection_ = index >= 0 && index < Count();
    if (hasSelection_) {
        selectedSerial_ = serials_[static_cast<std::size_t>(index)];
    }
}

void ResultsList::SetView(ScoreView view) {
    view_ = view;
    ApplyScoreView();
}

QString ResultsList::ScoreCaption() const {
    switch (view_) {
        case ScoreView::PerCore:
            return QStringLiteral("Per Core");
        case ScoreView::PerThread:
            return QStringLiteral("Per Thread");
        case ScoreView::Score:
            break;
    }
    return QStringLiteral("Score");
}

void ResultsList::Clear() {
    rows_.clear();
    serials_.clear();
    // nextSerial_ is not reset, so serials stay unique across loads and a stale selectedSerial_
    // can never match a new row.
    hasSelection_ = false;
    sortColumn_ = 1;
    sortAscending_ = false;
}

void ResultsList::Add(OnlineResultItem item) {
    ResultRow row;
    // The comparison runs before the move, since `item` is empty afterwards.
    row.own = CompareNames(item.name, ownName_) == 0;
    row.item = std::move(item);
    rows_.push_back(std::move(row));
    serials_.push_back(nextSerial_++);
    // The new row is still last here, because sorting waits until the whole load has been read.
    if (rows_.back().own && Selected() < 0) {
        Select(Count() - 1);
    }
}

void ResultsList::Load(const QByteArray& document, bool showObsolete, const QString& ownVersion) {
    Clear();
    try {
        LoadScoreDatabase(IniDocument(document), showObsolete, ownVersion,
                          [this](OnlineResultItem item) { Add(std::move(item)); });
    } catch (...) {
        // A load that fails partway still leaves the rows read so far with shown values and sorted
        // before the error goes on.
        ApplyScoreView();
        throw;
    }
    ApplyScoreView();
}

void ResultsList::ApplyScoreView() {
    for (ResultRow& row : rows_) {
        switch (view_) {
            case ScoreView::Score:
                row.item.shownValue = row.item.score;
                break;
            case ScoreView::PerCore:
                row.item.shownValue = PerUnit(row.item.score, row.item.cores);
                break;
            case ScoreView::PerThread:
                row.item.shownValue = PerUnit(row.item.score, row.item.threads);
                break;
        }
    }
    Sort();
}

void ResultsList::ColumnClick(int column) {
    // Example: sorted by score highest first, clicking the score column gives lowest first;
    // clicking the name column (0) then gives A to Z.
    if (column == sortColumn_) {
        sortAscending_ = !sortAscending_;
    } else {
        sortColumn_ = column;
        sortAscending_ = column == 0;
    }
    Sort();
}

int ResultsList::Compare(const ResultRow& a, const ResultRow& b) const {
    int result = 0;
    if (sortColumn_ == 0) {
        result = CompareNames(a.item.name, b.item.name);
    } else {
        const double left = ParseSortValue(a.item.shownValue);
        const double right = ParseSortValue(b.item.shownValue);
        // Any column but 0 compares the shown values as numbers, and unreadable texts count as 0,
        // so they tie.
        result = left < right ? -1 : (left > right ? 1 : 0);
    }
    // Negating the result reverses the order without turning ties into a difference, so the stable
    // sort keeps equal rows in their current order.
    return sortAscending_ ? result : -result;
}

void ResultsList::Sort() {
    // Indices are sorted instead of the rows so that rows_ and serials_ can be rebuilt in the same
    // order and stay parallel.
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return Compare(rows_[a], rows_[b]) < 0;
    });
    std::vector<ResultRow> rows;
    std::vector<std::uint64_t> serials;
    rows.reserve(rows_.size());
    serials.reserve(rows_.size());
    for (const std::size_t index : order) {
        rows.push_back(std::move(rows_[index]));
        serials.push_back(serials_[index]);
    }
    rows_ = std::move(rows);
    serials_ = std::move(serials);
}

void ResultsList::RemoveSelected() {
    int position = Selected();
    if (position < 0) {
        return;
    }
    rows_.erase(rows_.begin() + position);
    serials_.erase(serials_.begin() + position);
    hasSelection_ = false;
    // Example: with five rows and the last one (4) removed, Count is 4, so row 3 is selected;
    // removing the only row leaves position -1 and no selection.
    if (position == Count()) {
        --position;
    }
    if (position != -1) {
        Select(position);
    }
}

}  // namespace kalvo::online
