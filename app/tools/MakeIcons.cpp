// Writes the application icon as PNG files in the freedesktop icon theme layout, drawn by the
// same code as the window's icon (ApplicationPicture):
//
//   kalvo-make-icons <folder> <icon name>
//
// makes <folder>/<N>x<N>/apps/<icon name>.png for each size the desktop commonly asks for.

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "ui/Artwork.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: kalvo-make-icons FOLDER ICON-NAME\n", stderr);
        return 2;
    }
    // Drawing needs a GUI application but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : kSizes) {
        const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(sizeFolder, name);
        if (!QDir().mkpath(sizeFolder) || !kalvo::ui::ApplicationPicture(size).save(file)) {
            std::fprintf(stderr, "kalvo-make-icons: could not write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
