#pragma once

// A label whose caption may hold a small mark-up: <a href=... target=...> links, <b>, <i>, <u>,
// <br>, <p> and character entities. Links are drawn in LinkColor, underlined when
// UnderlineLinks is set, change the mouse cursor and report clicks and hovering.

#include <QColor>
#include <QCursor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/LinkLabelRenderer.h"
#include "ui/TLinkClick.h"

namespace kalvo::ui {

class TLinkLabel : public QWidget {
    Q_OBJECT

  public:
    explicit TLinkLabel(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // Ordinary label properties. Auto size (on by default) makes the label as large as its
    // text; with word wrap the text breaks at blanks to fit the label's width.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool show);
    // Right-aligned labels keep their right edge when auto size changes their width.
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);
    // Receives the focus when the accelerator of a section outside links is pressed.
    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* control);

    bool LockWidth() const { return lockWidth_; }
    void SetLockWidth(bool lock);
    bool UnderlineLinks() const { return underlineLinks_; }
    void SetUnderlineLinks(bool underline);
    const QColor& LinkColor() const { return linkColor_; }
    void SetLinkColor(const QColor& color);
    const QCursor& LinkCursor() const { return linkCursor_; }
    void SetLinkCursor(const QCursor& cursor);

    // Runs every 512 characters while a caption is parsed (outside painting), so that a long
    // caption does not freeze the window; none by default.
    void SetProcessPending(std::function<void()> processPending);

    const TLinkClicks& Sections() const { return sections_; }
    int HoverIndex() const { return hoverIndex_; }
    int PressedIndex() const { return pressedIndex_; }
    // The text of the section at `index` joined with the neighbouring sections of the same link.
    QString LinkText(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void OnLinkClick(const QString& uri, const QString& text, const QString& target);
    // Fired when the mouse enters another link, with empty texts when it leaves the links.
    void OnLinkHover(const QString& uri, const QString& text, const QString& target);

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    LinkLabelLook Look() const;
    // Lays the caption out at the current width; with auto size also sets the label's size.
    void AdjustBounds();
    // Lays the caption out at the current width; false when another render was in progress.
    bool Relayout(const std::function<void()>& processPending);
    // Makes `sections` the label's, laid out at the current width.
    void TakeSections(TLinkClicks sections);
    void RegisterAccelerators();
    int SectionAt(QPoint point) const;
    void UpdateHover(QPoint point);
    void LeaveLinks();
    void EmitHover();
    bool HandleAccelerator(const QKeySequence& key);

    QString caption_;
    bool wordWrap_ = false;
    bool autoSize_ = true;
    bool showAccelChar_ = true;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    QPointer<QWidget> focusControl_;
    bool lockWidth_ = false;
    bool underlineLinks_ = true;
    QColor linkColor_;
    QCursor linkCursor_{Qt::PointingHandCursor};
    std::function<void()> processPending_;

    TLinkClicks sections_;
    int layoutWidth_ = -1;  // the width of the last layout; -1 when a layout is due
    QSize measured_;
    bool adjusting_ = false;
    int hoverIndex_ = -1;
    int pressedIndex_ = -1;
    bool linkCursorShown_ = false;
    std::vector<int> shortcutIds_;
};

}  // namespace kalvo::ui
