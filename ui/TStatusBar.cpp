#include "ui/TStatusBar.h"

#include "ui/LayoutScale.h"

namespace kalvo::ui {

namespace {
// Width of each panel in layout pixels; the last one takes what is left of the bar.
constexpr int kPanelWidths[TStatusBar::kPanelCount] = {82, 90, 150, 82};
}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    setFixedHeight(Px(20));
    for (int i = 0; i < kPanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(Px(kPanelWidths[i]));
        if (i < kPanelCount - 1) {
            panel->setMaximumWidth(Px(kPanelWidths[i]));
        }
        panel->setAlignment(Qt::AlignVCenter | (i == 1 ? Qt::AlignHCenter : Qt::AlignLeft));
        panel->setIndent(Px(2));
        // The panels sit beside each other; a message hides them while it shows.
        addWidget(panel, i == kPanelCount - 1 ? 1 : 0);
        panels_[static_cast<std::size_t>(i)] = panel;
    }
}

QString TStatusBar::PanelText(int index) const {
    return panels_.at(static_cast<std::size_t>(index))->text();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    panels_.at(static_cast<std::size_t>(index))->setText(text);
}

void TStatusBar::SetSimpleText(const QString& text) {
    if (text.isEmpty()) {
        clearMessage();
    } else {
        showMessage(text);
    }
}

}  // namespace kalvo::ui
