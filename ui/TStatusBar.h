#pragma once

// The window's status bar: four panels side by side, or, while there is a hint to show, one
// simple panel with the hint across the whole bar.

#include <QLabel>
#include <QStatusBar>
#include <array>

namespace kalvo::ui {

class TStatusBar : public QStatusBar {
    Q_OBJECT

  public:
    static constexpr int kPanelCount = 4;

    explicit TStatusBar(QWidget* parent = nullptr);

    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);

    // The simple panel shows `text` while it is not empty; an empty text brings back the four
    // panels.
    void SetSimpleText(const QString& text);
    QString SimpleText() const { return currentMessage(); }
    bool SimplePanel() const { return !currentMessage().isEmpty(); }

  private:
    std::array<QLabel*, kPanelCount> panels_{};
};

}  // namespace kalvo::ui
