// icon-pixels: decodes the pictures of an icon theme at build time, as the program reads its
// resource pictures (in the format the suffix names), and writes each one's pixels
// (ui/widgets/ImagePixels.h) beside the others under the same relative name, ".pixels" added.
//   icon-pixels THEME_DIR OUT_DIR RELATIVE_PATH...
#include "ui/widgets/ImagePixels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: icon-pixels THEME_DIR OUT_DIR RELATIVE_PATH...\n");
        return 2;
    }
    const QDir theme(arguments.at(1));
    const QDir out(arguments.at(2));
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        const QString source = theme.filePath(arguments.at(i));
        QImageReader reader(source, QFileInfo(source).suffix().toLatin1());
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        const QString target = out.filePath(arguments.at(i) + QStringLiteral(".pixels"));
        QSaveFile file(target);
        if (image.isNull() || !QDir().mkpath(QFileInfo(target).path()) || !file.open(QIODevice::WriteOnly) ||
            file.write(ImagePixels(image)) < 0 || !file.commit()) {
            std::fprintf(stderr, "icon-pixels: %s: %s\n", qPrintable(source),
                         qPrintable(image.isNull() ? reader.errorString() : file.errorString()));
            return 1;
        }
    }
    return 0;
}
