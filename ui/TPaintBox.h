#pragma once

// Shows an image drawn elsewhere: painting only copies it to the top-left corner, so a repaint
// costs nothing.

#include <QImage>
#include <QWidget>

namespace kalvo::ui {

class TPaintBox : public QWidget {
    Q_OBJECT

  public:
    explicit TPaintBox(QWidget* parent = nullptr);

    const QImage& Image() const { return image_; }
    // Takes `image` (shared, not copied) and repaints.
    void SetImage(const QImage& image);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage image_;
};

}  // namespace kalvo::ui
