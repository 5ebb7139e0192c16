#pragma once

// The program's own pictures, drawn in code: the application icon, the processor pictures of
// the Processor tab, the small list icons, the Online Results buttons and the About tab's
// background. Nothing here copies a maker's logo: the processor pictures are plain chips
// that differ only in colour and die pattern.

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace kalvo::ui {

// Pictures of the small image list, by index.
enum class SmallImage {
    siFeatureAbsent = 0,
    siFeaturePresent = 1,
    siOnlineResult = 2,
    siOwnProcessor = 3,
};

// The three buttons of the online details.
enum class ManageImage { miDelete, miVisit, miCopy };

// The application icon at the usual sizes.
QIcon ApplicationIcon();
// The application icon drawn at `size` × `size` pixels.
QPixmap ApplicationPicture(int size);

// Side of a processor picture in layout pixels.
constexpr int kVendorPictureSize = 68;
// How many vendor pictures there are: one per vendor number from 0.
constexpr int kVendorPictureCount = 2;
// The processor picture of vendor number `vendor` at `size` pixels; a null pixmap for a vendor
// without one.
QPixmap VendorPicture(int vendor, int size);

// A 16 × 16 picture of the small image list.
QPixmap SmallPicture(SmallImage image);

QIcon ManageIcon(ManageImage image);

// The About tab's background at `size`.
QPixmap AboutBackground(QSize size);

}  // namespace kalvo::ui
