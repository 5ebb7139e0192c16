#pragma once

// The online results list without a window: its rows, the score view (score, per core, per
// thread), the sort, the own-processor rows and the selection. The Online Results page shows
// it; the command line prints it.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "online/ScoreDatabase.h"

namespace kalvo::online {

enum class ScoreView { Score, PerCore, PerThread };

struct ResultRow {
    OnlineResultItem item;
    bool own = false;  // the row shows the own processor (its icon differs)
};

class ResultsList {
  public:
    const std::vector<ResultRow>& Rows() const { return rows_; }
    int Count() const { return static_cast<int>(rows_.size()); }
    // The selected row's index, -1 for none.
    int Selected() const;
    const OnlineResultItem* SelectedItem() const;
    void Select(int index);

    int SortColumn() const { return sortColumn_; }  // 0 name, 1 score column
    bool SortAscending() const { return sortAscending_; }

    ScoreView View() const { return view_; }
    // Sets the view and applies it.
    void SetView(ScoreView view);
    // "Score", "Per Core" or "Per Thread".
    QString ScoreCaption() const;

    // The name rows of the own processor carry (compared with ASCII letters folded).
    void SetOwnProcessorName(const QString& name) { ownName_ = name; }

    // Removes every row; the sort goes back to the score column, highest first.
    void Clear();
    // Appends a row for `item`; the first own-processor row is selected when nothing is.
    void Add(OnlineResultItem item);
    // Clear, then one row per record of the database document (LoadScoreDatabase). Whether
    // the reading ends normally or with an error, the rows read so far get the score view
    // and the sort; the error then passes on.
    void Load(const QByteArray& document, bool showObsolete, const QString& ownVersion);

    // Shown values of the current view, then Sort.
    void ApplyScoreView();
    // The same column again inverts the order; another column sorts its natural way (names
    // A to Z, scores highest first).
    void ColumnClick(int column);
    // Orders the rows by the sort column; equal rows keep their order. The selection stays
    // with its row.
    void Sort();
    // <0, 0 or >0 as row `a` comes before, with or after row `b`.
    int Compare(const ResultRow& a, const ResultRow& b) const;

    // Removes the selected row and selects the row that took its place, or the new last row
    // when it was the last; nothing when the list is then empty.
    void RemoveSelected();

  private:
    std::vector<ResultRow> rows_;
    std::vector<std::uint64_t> serials_;  // identity of each row, to keep the selection
    std::uint64_t nextSerial_ = 0;
    std::uint64_t selectedSerial_ = 0;
    bool hasSelection_ = false;
    int sortColumn_ = 1;
    bool sortAscending_ = false;
    ScoreView view_ = ScoreView::Score;
    QString ownName_;
};

// The number a shown value stands for: the text before "GHz" (if any) read in the user's
// number format, thousands separators included; 0 for no number.
double ParseSortValue(const QString& text);

// Case-insensitive comparison with ASCII letters folded to upper case and every other byte
// (UTF-8) compared by value; a prefix comes first.
int CompareNames(const QString& a, const QString& b);

}  // namespace kalvo::online
