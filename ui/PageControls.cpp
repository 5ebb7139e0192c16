/*
 * Implements the page layout helpers: each one creates a control under `parent`, names it with
 * Named and places it in layout pixels scaled by Px or Place. AddField builds a caption with
 * AddLabel and ties it to its field as the field's buddy.
 */
#include "ui/PageControls.h"

#include "ui/LayoutScale.h"

namespace kalvo::ui {

QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* label = Named(new QLabel(caption, parent), name);
    label->move(Px(left), Px(top));
    label->adjustSize();
    return label;
}

TPanel* AddField(QWidget* parent, const char* name, const QString& label, int labelLeft,
                 int labelTop, int left, int top, int width) {
    // The label's name comes from the field's name: "IdSpeedPanel" becomes "IdSpeedLabel". Every
    // "Panel" in the name is removed.
    const QByteArray labelName = QByteArray(name).replace("Panel", "") + "Label";
    QLabel* caption = AddLabel(parent, labelName.constData(), label, labelLeft, labelTop);
    auto* panel = Named(new TPanel(parent), name);
    Place(panel, left, top, width, 17);
    // The buddy link is also how ProcessorTab's LabelOf finds this caption again.
    caption->setBuddy(panel);
    panel->setAccessibleDescription(label);
    return panel;
}

TLogMemo* AddLog(TPanel* frame, const char* name) {
    auto* memo = Named(new TLogMemo(frame), name);
    // The log is sized once to the frame's inside, within its sunken border.
    memo->setGeometry(frame->contentsRect());
    return memo;
}

QFrame* HeaderPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    // The panel's background takes the palette's Base colour, the colour of text fields.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    panel->setPalette(palette);
    return panel;
}

}  // namespace kalvo::ui
