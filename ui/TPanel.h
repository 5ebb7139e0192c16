#pragma once

// A panel: a frame with an optional bevel, its own background colour and a one-line caption
// drawn in its font colour. Value fields are sunken panels; panels also frame other controls.

#include <QColor>
#include <QFrame>
#include <QString>

namespace kalvo::ui {

class TPanel : public QFrame {
    Q_OBJECT

  public:
    enum class Bevel { bvNone, bvLowered, bvRaised };

    explicit TPanel(QWidget* parent = nullptr, Bevel bevel = Bevel::bvLowered);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // An invalid colour (the default) takes the parent's colour.
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    // The colour the panel shows: its own, else its parent's background.
    QColor ShownColor() const;

    // An invalid colour (the default) takes the window's text colour.
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color);
    QColor ShownFontColor() const;

    // Point size of the caption's font; the window font's size until set.
    void SetFontSize(double points);
    void SetBold(bool bold);

    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    QColor color_;
    QColor fontColor_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
};

}  // namespace kalvo::ui
