// Cutting a resident's photograph out of a 6000 x 7200 camera picture, as the photograph dialog
// does it: the JPEG file read at full size, scaled to the zoom at which it just covers the 300 x
// 360 crop (0.050), drawn on the 640 x 480 framing canvas, the crop copied out and written as a
// quality-100 JPEG file; beside ImageMagick's convert doing the same crop, resize and quality-100
// JPEG. Both sides run in turn in the same run, timed alike by the wall clock; convert's process
// start (the same command on a 1 x 1 picture) is taken off its side. The goal: at most 1x.
#include "residents/widgets/photo/PhotoFraming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rounds = 7;
const QSize Picture(6000, 7200);
const QSize Crop(300, 360);

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

// A camera-like picture: smooth light with fine grain, which JPEG keeps at a realistic size.
void WritePicture(const QString &aPath)
{
    QImage image(Picture, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient light(0, 0, Picture.width(), Picture.height());
    light.setColorAt(0, QColor(190, 170, 150));
    light.setColorAt(1, QColor(60, 70, 90));
    painter.fillRect(image.rect(), light);
    painter.setBrush(QColor(230, 195, 165));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(1500, 1200, 3000, 3800));
    painter.end();
    QRandomGenerator grain(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = int(grain.bounded(9)) - 4;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                           std::clamp(qBlue(p) + d, 0, 255));
        }
    }
    image.save(aPath, "JPEG", 92);
}

// The dialog's road from the file to the written cut-out.
double OursOnce(const QString &aInput, const QString &aOutput)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    const QImage full = ReadPhotoFile(aInput, error);
    if (full.isNull())
        qFatal("cannot read %s: %s", qPrintable(aInput), qPrintable(error));
    const QImage scaled = ScalePhoto(full, LowestZoom(Crop, full.size()));
    QImage canvas(640, 480, QImage::Format_RGB32);
    canvas.fill(Qt::lightGray);
    const QRect crop(QPoint(184, 75), Crop);
    {
        QPainter painter(&canvas);
        painter.drawImage(crop.topLeft(), scaled);
    }
    const QByteArray jpeg = EncodePhotoJpeg(canvas.copy(crop));
    QFile file(aOutput);
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        qFatal("cannot write %s", qPrintable(aOutput));
    file.close();
    return timer.nsecsElapsed() / 1e9;
}

double ConvertOnce(const QString &aConvert, const QStringList &aArguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess convert;
    convert.start(aConvert, aArguments);
    if (!convert.waitForFinished(120000) || convert.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(aConvert), convert.readAllStandardError().constData());
    return timer.nsecsElapsed() / 1e9;
}

QStringList ConvertArguments(const QString &aInput, QSize aRegion, const QString &aOutput)
{
    return {aInput,
            QStringLiteral("-crop"),
            QStringLiteral("%1x%2+0+0").arg(aRegion.width()).arg(aRegion.height()),
            QStringLiteral("+repage"),
            QStringLiteral("-resize"),
            QStringLiteral("%1x%2!").arg(Crop.width()).arg(Crop.height()),
            QStringLiteral("-quality"),
            QStringLiteral("100"),
            aOutput};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The real ImageMagick: /usr/local/bin/convert may be a stand-in of another kind.
    QString convert = QStandardPaths::findExecutable(QStringLiteral("magick"), {QStringLiteral("/usr/bin")});
    QStringList prefix;
    if (convert.isEmpty())
        convert = QStandardPaths::findExecutable(QStringLiteral("convert"), {QStringLiteral("/usr/bin")});
    if (convert.isEmpty()) {
        std::printf(
            "ImageMagick is not installed (/usr/bin/magick or /usr/bin/convert): apt-get install imagemagick\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("photo.jpg"));
    const QString tiny = dir.filePath(QStringLiteral("tiny.jpg"));
    WritePicture(input);
    QImage(1, 1, QImage::Format_RGB32).save(tiny, "JPEG");
    std::printf("input: %dx%d JPEG, %.1f MB; ImageMagick: %s\n", Picture.width(), Picture.height(),
                QFile(input).size() / 1e6, qPrintable(convert));

    std::vector<double> ours, magick, start;
    OursOnce(input, dir.filePath(QStringLiteral("warm.jpg")));
    for (int round = 0; round < Rounds; ++round) {
        ours.push_back(OursOnce(input, dir.filePath(QStringLiteral("ours.jpg"))));
        magick.push_back(
            ConvertOnce(convert, ConvertArguments(input, Picture, dir.filePath(QStringLiteral("im.jpg")))));
        start.push_back(
            ConvertOnce(convert, ConvertArguments(tiny, QSize(1, 1), dir.filePath(QStringLiteral("tiny-out.jpg")))));
    }
    const QImage mine(dir.filePath(QStringLiteral("ours.jpg")));
    const QImage theirs(dir.filePath(QStringLiteral("im.jpg")));
    if (mine.size() != Crop || theirs.size() != Crop)
        qFatal("the sides disagree: %dx%d against %dx%d", mine.width(), mine.height(), theirs.width(), theirs.height());

    const double o = Median(ours) * 1000;
    const double m = Median(magick) * 1000;
    const double s = Median(start) * 1000;
    std::printf("Median of %d interleaved rounds each.\n", Rounds);
    std::printf("ours: read, scale to 0.050, crop, JPEG q100, write      %8.1f ms\n", o);
    std::printf("convert: the same as a whole process                    %8.1f ms\n", m);
    std::printf("convert's process start (same command, 1x1 picture)     %8.1f ms\n", s);
    std::printf("convert without its start                               %8.1f ms\n", m - s);
    std::printf("ratio ours / convert without its start  %5.2f   (goal <= 1.00)\n", o / (m - s));
    return 0;
}
