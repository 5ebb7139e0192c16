#pragma once

// Small helpers that make the controls of the window's pages at their layout places: every
// control carries its component name as object name, so tests and accessibility tools find it.

#include <QFrame>
#include <QLabel>
#include <QString>

#include "ui/TLogMemo.h"
#include "ui/TPanel.h"

namespace kalvo::ui {

template <class Control>
Control* Named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A label at (left, top) in layout pixels, as wide as its caption.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, int left, int top);

// A sunken one-line field of `width` × 17 at (left, top), with its caption label at
// (labelLeft, labelTop); the label names the field for accessibility tools.
TPanel* AddField(QWidget* parent, const char* name, const QString& label, int labelLeft,
                 int labelTop, int left, int top, int width);

// The plain frame at the top of a dialog, in the colour of text fields (white on most
// desktops), that holds its message.
QFrame* HeaderPanel(QWidget* parent);

// A log filling the inside of a sunken frame.
TLogMemo* AddLog(TPanel* frame, const char* name);

}  // namespace kalvo::ui
