/*
 * Builds the About page in design coordinates that Px scales. At the top are the icon label and
 * two link labels. Below them is a panel holding a generated background picture and two wrapping
 * link labels. AddLinkLabel gives every link label the shared link colour and no underline. No
 * captions are set here, and Image1 gets no picture.
 */
#include "ui/AboutTab.h"

#include "engine/BgrColor.h"
#include "ui/Artwork.h"
#include "ui/LayoutScale.h"
#include "ui/PageControls.h"

namespace kalvo::ui {

namespace {

// Held in BGR order and turned into a QColor by ToQColor.
constexpr BgrColor kLinkColour = 0x000080FF;

TLinkLabel* AddLinkLabel(QWidget* parent, const char* name, int left, int top, int width) {
    auto* label = Named(new TLinkLabel(parent), name);
    label->SetLinkColor(AboutTab::LinkColour());
    label->SetUnderlineLinks(false);
    label->move(Px(left), Px(top));
    // A width of 0 leaves the label sizing itself on a single line, as LinkLabel7 does.
    if (width > 0) {
        // Locked first: a wrapping label that may still size its width would shrink to its
        // empty caption and keep that width.
        label->SetLockWidth(true);
        label->SetWordWrap(true);
        label->resize(Px(width), label->height());
    }
    return label;
}

}  // namespace

QColor AboutTab::LinkColour() {
    return ToQColor(kLinkColour);
}

AboutTab::AboutTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet3"));

    Image1 = Named(new QLabel(this), "Image1");
    Place(Image1, 8, 8, 32, 32);
    VersionLinkLabel = AddLinkLabel(this, "VersionLinkLabel", 48, 10, 329);
    LinkLabel7 = AddLinkLabel(this, "LinkLabel7", 48, 28, 0);

    Panel5 = Named(new TPanel(this), "Panel5");
    Place(Panel5, 8, 52, 369, 285);
    Image2 = Named(new QLabel(Panel5), "Image2");
    // contentsRect lies inside the panel's frame, so the background is drawn at exactly the size
    // it is shown.
    Image2->setGeometry(Panel5->contentsRect());
    Image2->setPixmap(AboutBackground(Image2->size()));
    LicenseLabel = AddLinkLabel(Panel5, "LicenseLabel", 12, 12, 345);
    WebPageLinkLabel = AddLinkLabel(Panel5, "WebPageLinkLabel", 12, 265, 345);
}

}  // namespace kalvo::ui
