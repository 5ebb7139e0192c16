/*
 * Draws a marked-up caption by handing it to LinkLabelRenderer, which splits it into sections
 * carrying hit rectangles, and keeps those sections for painting, hovering, clicking and
 * accelerators. AdjustBounds is the entry point after any change that can alter the size: with
 * auto size it measures, resizes and then settles the sections in the final bounds. layoutWidth_
 * records the width of the last layout, and -1 forces a new layout at the next paint. The renderer
 * can refuse while another label is being laid out; the label then keeps its old sections and
 * retries from paintEvent through update().
 */
#include "ui/TLinkLabel.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <algorithm>

namespace kalvo::ui {

namespace {

// The key that triggers the accelerator of `text`, or an empty sequence.
QKeySequence AcceleratorKey(const QString& text) {
    // A negative accelerator index means the text has no accelerator mark.
    const AcceleratedText split = SplitAccelerator(text);
    if (split.accelerator < 0) {
        return {};
    }
    // Rebuilds "&x" from the marked character so that QKeySequence::mnemonic gives the platform's
    // mnemonic key combination for it.
    return QKeySequence::mnemonic(u'&' + split.text.mid(split.accelerator, 1));
}

}  // namespace

TLinkLabel::TLinkLabel(QWidget* parent) : QWidget(parent) {
    // Mouse tracking lets hovering be seen with no button held down.
    setMouseTracking(true);
    // The label never takes focus itself; accelerators pass focus on to FocusControl instead.
    setFocusPolicy(Qt::NoFocus);
    linkColor_ = palette().color(QPalette::Link);
    // Measures the empty caption, so that even a new label is one line high.
    AdjustBounds();
}

void TLinkLabel::SetCaption(const QString& caption) {
    // An unchanged caption skips both the parse and any resize.
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    AdjustBounds();
}

void TLinkLabel::SetWordWrap(bool wordWrap) {
    wordWrap_ = wordWrap;
    AdjustBounds();
}

void TLinkLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustBounds();
}

void TLinkLabel::SetShowAccelChar(bool show) {
    showAccelChar_ = show;
    AdjustBounds();
}

void TLinkLabel::SetAlignment(Qt::Alignment alignment) {
    // Alignment is not part of Look(), so nothing is laid out again; AdjustBounds reads it only to
    // keep right-aligned labels anchored.
    alignment_ = alignment;
    update();
}

void TLinkLabel::SetFocusControl(QWidget* control) {
    // Held in a QPointer, so a deleted control reads as null when an accelerator is handled.
    focusControl_ = control;
}

void TLinkLabel::SetLockWidth(bool lock) {
    lockWidth_ = lock;
    AdjustBounds();
}

void TLinkLabel::SetUnderlineLinks(bool underline) {
    // Only repaints; the sections are not laid out again.
    underlineLinks_ = underline;
    update();
}

void TLinkLabel::SetLinkColor(const QColor& color) {
    linkColor_ = color;
    update();
}

void TLinkLabel::SetLinkCursor(const QCursor& cursor) {
    linkCursor_ = cursor;
    // Applies the new cursor at once when the pointer is already over a link.
    if (linkCursorShown_) {
        setCursor(linkCursor_);
    }
    update();
}

void TLinkLabel::SetProcessPending(std::function<void()> processPending) {
    // Stored for later layouts that run outside painting; setting it does not start a layout.
    processPending_ = std::move(processPending);
}

// Walks outwards while the neighbours share the URI. Example: for the sections "Read ", "the "
// (href A) and "docs" (href A, bold), LinkText(2) gives "the docs". Neighbouring sections outside
// links share the empty URI, so they join too. An index out of range gives an empty string.
QString TLinkLabel::LinkText(int index) const {
    const int count = static_cast<int>(sections_.size());
    if (index < 0 || index >= count) {
        return {};
    }
    const QString& uri = sections_[index].URI;
    QString text = sections_[index].Text;
    for (int i = index - 1; i >= 0 && sections_[i].URI == uri; --i) {
        text.prepend(sections_[i].Text);
    }
    for (int i = index + 1; i < count && sections_[i].URI == uri; ++i) {
        text.append(sections_[i].Text);
    }
    return text;
}

QSize TLinkLabel::sizeHint() const {
    // measured_ is valid only after a successful auto-size measure; otherwise the current size is
    // reported, so Qt layouts do not resize the label.
    return autoSize_ && measured_.isValid() ? measured_ : size();
}

QSize TLinkLabel::minimumSizeHint() const {
    // Same as sizeHint, so a Qt layout cannot squeeze the label below its text.
    return sizeHint();
}

// A snapshot of everything the renderer reads, taken fresh for each layout and paint, so palette
// and enabled changes show at the next paint.
LinkLabelLook TLinkLabel::Look() const {
    LinkLabelLook look;
    look.font = font();
    look.wordWrap = wordWrap_;
    look.autoSize = autoSize_;
    look.lockWidth = lockWidth_;
    look.showAccelChar = showAccelChar_;
    look.enabled = isEnabled();
    look.underlineLinks = underlineLinks_;
    look.textColor = palette().color(QPalette::WindowText);
    look.linkColor = linkColor_;
    look.highlightColor = palette().color(QPalette::Light);
    look.shadowColor = palette().color(QPalette::Dark);
    return look;
}

// The renderer fills a local list. On failure sections_ stays as it was, and layoutWidth_ = -1
// makes the next paint try again.
bool TLinkLabel::Relayout(const std::function<void()>& processPending) {
    TLinkClicks sections;
    const std::optional<QSize> measured =
        LinkLabelRenderer::Layout(caption_, Look(), size(), sections, processPending);
    if (!measured) {
        layoutWidth_ = -1;  // laid out at the next paint
        return false;
    }
    TakeSections(std::move(sections));
    return true;
}

void TLinkLabel::TakeSections(TLinkClicks sections) {
    // Indices refer to the old list, so the hovered link's URI is noted before the list is
    // replaced.
    const QString hoveredUri = hoverIndex_ >= 0 ? sections_[hoverIndex_].URI : QString();
    sections_ = std::move(sections);
    layoutWidth_ = width();
    // The texts may have changed, so the shortcuts are grabbed anew.
    RegisterAccelerators();
    const auto size = static_cast<int>(sections_.size());
    if (pressedIndex_ >= size) {
        pressedIndex_ = -1;
    }
    // The hover survives only if the same index still holds the same link; otherwise LeaveLinks
    // resets the cursor and reports leaving the links.
    if (hoverIndex_ >= size || (hoverIndex_ >= 0 && sections_[hoverIndex_].URI != hoveredUri)) {
        LeaveLinks();
    }
}

void TLinkLabel::AdjustBounds() {
    // resize() below sends a resizeEvent that would call back in here; the flag breaks that loop.
    if (adjusting_) {
        return;
    }
    adjusting_ = true;
    if (!autoSize_) {
        Relayout(processPending_);
    } else {
        // An empty caption (or a lone accelerator mark) still measures one line.
        const bool blank = caption_.isEmpty() || caption_ == u"&";
        const QSize before = size();
        TLinkClicks measuring;
        const std::optional<QSize> measured = LinkLabelRenderer::Layout(
            blank ? QStringLiteral(" ") : caption_, Look(), before, measuring, processPending_);
        if (!measured) {
            layoutWidth_ = -1;
        } else {
            measured_ = *measured;
            updateGeometry();
            if (measured_ != before) {
                // Keeps the right edge in place. Example: x 300 with width 120, measured at width
                // 80, moves to x 340, so the right edge stays at 420.
                if (alignment_.testFlag(Qt::AlignRight)) {
                    move(x() + before.width() - measured_.width(), y());
                }
                resize(measured_);
            }
            // The measuring sections were laid out in the old bounds; when the size changed they
            // are laid out again, and otherwise they are reused to save a second parse.
            if (blank || size() != before) {
                Relayout(processPending_);  // the sections lie in the new bounds
            } else {
                TakeSections(std::move(measuring));
            }
        }
    }
    // Repaints even after a failed layout, so that paintEvent retries it.
    update();
    adjusting_ = false;
}

void TLinkLabel::RegisterAccelerators() {
    // Releases every earlier grab first, so keys of old texts stop firing.
    for (const int id : shortcutIds_) {
        releaseShortcut(id);
    }
    shortcutIds_.clear();
    if (!showAccelChar_) {
        return;
    }
    std::vector<QKeySequence> keys;
    for (const TLinkClick& section : sections_) {
        const QKeySequence key = AcceleratorKey(section.Text);
        // A key shared by several sections is grabbed only once. With ShowAccelChar off, nothing
        // is grabbed.
        if (!key.isEmpty() && std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
            shortcutIds_.push_back(grabShortcut(key));
        }
    }
}

bool TLinkLabel::HandleAccelerator(const QKeySequence& key) {
    // The first section in order with a matching key wins. Link sections report their own Text,
    // not the joined LinkText.
    for (const TLinkClick& section : sections_) {
        if (AcceleratorKey(section.Text) != key) {
            continue;
        }
        if (!section.URI.isEmpty()) {
            const TLinkClick link = section;  // the handler may change the caption
            emit OnLinkClick(link.URI, link.Text, link.Target);
        } else if (focusControl_ != nullptr && focusControl_->isEnabled() &&
                   focusControl_->focusPolicy() != Qt::NoFocus) {
            focusControl_->setFocus(Qt::ShortcutFocusReason);
        }
        // The key counts as handled even when a section outside links has no usable focus control.
        return true;
    }
    return false;
}

bool TLinkLabel::event(QEvent* event) {
    // Other events, and shortcuts while accelerators are hidden or the label is disabled, go to
    // QWidget.
    if (event->type() == QEvent::Shortcut && showAccelChar_ && isEnabled()) {
        if (HandleAccelerator(static_cast<QShortcutEvent*>(event)->key())) {
            return true;
        }
    }
    return QWidget::event(event);
}

void TLinkLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes the measured size; enabled and palette changes alter only colours, so
        // they just repaint.
        AdjustBounds();
    } else if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) {
        update();
    }
}

void TLinkLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A change of height alone keeps the line breaks; resizes made by AdjustBounds are handled
    // there.
    if (width() == layoutWidth_ || adjusting_) {
        return;
    }
    if (autoSize_ && wordWrap_) {
        // Without this, a wrapped label would keep a height that suited its old width.
        AdjustBounds();  // the new width may need another height
    } else {
        Relayout(processPending_);
        update();
    }
}

void TLinkLabel::paintEvent(QPaintEvent*) {
    // Events are not processed from within painting, so a layout due here runs without the
    // pending-message step.
    if (width() != layoutWidth_ && !Relayout({})) {
        update();  // another label is being laid out: draw once it is done
        return;
    }
    QPainter painter(this);
    if (!LinkLabelRenderer::Paint(painter, sections_, Look(), size())) {
        update();  // another label is being laid out: draw once it is done
    }
}

int TLinkLabel::SectionAt(QPoint point) const {
    // Only link sections count, and only their first RectCount rectangles; the first hit in
    // section order wins, else -1.
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const TLinkClick& section = sections_[i];
        if (section.URI.isEmpty()) {
            continue;
        }
        for (int r = 0; r < section.RectCount; ++r) {
            if (section.Rects[static_cast<std::size_t>(r)].Contains(point)) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

void TLinkLabel::UpdateHover(QPoint point) {
    const int found = SectionAt(point);
    if (found >= 0) {
        if (!linkCursorShown_) {
            setCursor(linkCursor_);
            linkCursorShown_ = true;
        }
    } else if (hoverIndex_ >= 0) {
        // Leaving the links drops the press, so a release elsewhere does not click.
        pressedIndex_ = -1;
        unsetCursor();
        linkCursorShown_ = false;
    }
    // Moving between two sections of one link changes the index, so OnLinkHover fires again.
    if (found != hoverIndex_) {
        hoverIndex_ = found;
        EmitHover();
    }
}

void TLinkLabel::EmitHover() {
    if (hoverIndex_ < 0) {
        emit OnLinkHover({}, {}, {});
        return;
    }
    // Copies: a handler may change the caption and so the sections.
    const TLinkClick section = sections_[static_cast<std::size_t>(hoverIndex_)];
    emit OnLinkHover(section.URI, LinkText(hoverIndex_), section.Target);
}

void TLinkLabel::LeaveLinks() {
    // Not over a link: nothing to reset, so leave events do not fire OnLinkHover repeatedly.
    if (hoverIndex_ < 0) {
        return;
    }
    hoverIndex_ = -1;
    pressedIndex_ = -1;
    unsetCursor();
    linkCursorShown_ = false;
    EmitHover();
}

void TLinkLabel::mouseMoveEvent(QMouseEvent* event) {
    UpdateHover(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        UpdateHover(event->position().toPoint());
        // A press counts only over a link.
        pressedIndex_ = linkCursorShown_ ? hoverIndex_ : -1;
    }
    QWidget::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        UpdateHover(event->position().toPoint());
        const int pressed = pressedIndex_;
        pressedIndex_ = -1;
        // Press and release must hit the same section index: pressing on "the " and releasing on
        // "docs" of the same link gives no click.
        if (hoverIndex_ >= 0 && linkCursorShown_ && pressed == hoverIndex_) {
            const TLinkClick section = sections_[static_cast<std::size_t>(hoverIndex_)];
            emit OnLinkClick(section.URI, LinkText(hoverIndex_), section.Target);
            // Skips QWidget's handler, since this label may no longer be in a usable state.
            return;  // the handler may have changed the caption or closed the window
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
    // Reports leaving the links and drops any press.
    LeaveLinks();
    QWidget::leaveEvent(event);
}

}  // namespace kalvo::ui
