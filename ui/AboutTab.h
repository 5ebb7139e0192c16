#pragma once

// The "About" page: the application icon, the version line with its Web Update link, the
// ownership line, and on a picture the licence notice and the link to the product's web page.

#include <QLabel>
#include <QWidget>

#include "ui/TLinkLabel.h"
#include "ui/TPanel.h"

namespace kalvo::ui {

class AboutTab : public QWidget {
    Q_OBJECT

  public:
    // The colour of every link on the window ($000080FF).
    static QColor LinkColour();

    explicit AboutTab(QWidget* parent = nullptr);

    QLabel* Image1;
    TLinkLabel* VersionLinkLabel;
    TLinkLabel* LinkLabel7;
    TPanel* Panel5;
    QLabel* Image2;
    TLinkLabel* LicenseLabel;
    TLinkLabel* WebPageLinkLabel;
};

}  // namespace kalvo::ui
