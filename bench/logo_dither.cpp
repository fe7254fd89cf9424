// The one-bit logo of a 640 x 640 photograph: read from its JPEG file, dithered to black and white
// and written as a one-bit bitmap, as the logo window does for the one-bit ticket printer, beside
// ImageMagick's "convert -dither FloydSteinberg -monochrome" doing the same from the same file in
// the same run. ImageMagick's process start and library set-up (the same command on a 1 x 1
// picture) is taken off its side. Five rounds, interleaved; prints the medians with their spread
// (lowest and highest), the ratio beside the goal of 1, and the load average.
#include "core/print/MonoPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rounds = 5;
constexpr int Side = 640;

// Something with a photograph's mix: soft light, edges, texture and sensor noise.
QImage SyntheticPhotograph()
{
    QImage image(Side, Side, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < Side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < Side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const double dx = x - Side * 0.4;
            const double dy = y - Side * 0.45;
            const double light = 200.0 * std::exp(-(dx * dx + dy * dy) / (2.0 * 180.0 * 180.0));
            const double texture = 25.0 * std::sin(x * 0.07) * std::cos(y * 0.05);
            const double edge = (x + y / 2) % 160 < 80 ? 20.0 : -20.0;
            const double noise = static_cast<double>(seed >> 24) / 255.0 * 16.0 - 8.0;
            const auto channel = [&](double aShift) {
                return std::clamp(static_cast<int>(30 + light + texture + edge + noise + aShift), 0, 255);
            };
            line[x] = qRgb(channel(10), channel(0), channel(-15));
        }
    }
    return image;
}

double OurConversionMs(const QString &aSource, const QString &aTarget)
{
    QElapsedTimer timer;
    timer.start();
    QFile in(aSource);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    const QImage picture = MonoPicture::ReadPicture(in.readAll());
    const QByteArray bmp = MonoPicture::BmpBytes(MonoPicture::ToOneBit(MonoPicture::DitherSierra(picture)));
    QFile out(aTarget);
    if (bmp.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bmp) != bmp.size())
        return -1;
    out.close();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double ProcessMs(const QString &aProgram, const QStringList &aArguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(aProgram, aArguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(aProgram), process.readAllStandardError().constData());
        return -1;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct TLogoSpread
{
    double Median = 0;
    double Low = 0;
    double High = 0;
};

TLogoSpread LogoSpreadOf(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return {aValues[aValues.size() / 2], aValues.front(), aValues.back()};
}

QString LogoLoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // ImageMagick's own program, not a stand-in earlier on the path.
    const QString convert = qEnvironmentVariable("IMAGEMAGICK_CONVERT", QStringLiteral("/usr/bin/convert"));
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    if (!SyntheticPhotograph().save(photo, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write the photograph\n");
        return 1;
    }
    const QString ours = dir.filePath(QStringLiteral("ours.bmp"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.bmp"));
    const QStringList full{photo, QStringLiteral("-dither"), QStringLiteral("FloydSteinberg"),
                           QStringLiteral("-monochrome"), theirs};
    const QStringList start{QStringLiteral("-size"),
                            QStringLiteral("1x1"),
                            QStringLiteral("xc:gray"),
                            QStringLiteral("-dither"),
                            QStringLiteral("FloydSteinberg"),
                            QStringLiteral("-monochrome"),
                            dir.filePath(QStringLiteral("one.bmp"))};
    // One of each first: files and libraries into the caches.
    if (OurConversionMs(photo, ours) < 0 || ProcessMs(convert, full) < 0 || ProcessMs(convert, start) < 0)
        return 1;
    const QString loadBefore = LogoLoadAverage();
    std::vector<double> our;
    std::vector<double> their;
    std::vector<double> starts;
    for (int round = 0; round < Rounds; ++round) {
        our.push_back(OurConversionMs(photo, ours));
        const double whole = ProcessMs(convert, full);
        const double begun = ProcessMs(convert, start);
        starts.push_back(begun);
        their.push_back(std::max(0.0, whole - begun));
    }
    const TLogoSpread a = LogoSpreadOf(our);
    const TLogoSpread b = LogoSpreadOf(their);
    const TLogoSpread s = LogoSpreadOf(starts);
    std::printf("one-bit logo of a %d x %d photograph (JPEG), %d interleaved rounds\n", Side, Side, Rounds);
    std::printf("  ours (read, Sierra dithering, one-bit BMP written): median %.2f ms (%.2f-%.2f)\n", a.Median, a.Low,
                a.High);
    std::printf(
        "  ImageMagick convert -dither FloydSteinberg -monochrome, start taken off: median %.2f ms (%.2f-%.2f)\n",
        b.Median, b.Low, b.High);
    std::printf("  ImageMagick's process start and set-up taken off: median %.2f ms (%.2f-%.2f)\n", s.Median, s.Low,
                s.High);
    std::printf("  ratio ours / ImageMagick: %.2f (goal: at most 1)\n", b.Median > 0 ? a.Median / b.Median : 0.0);
    std::printf("  load average before %s, after %s\n", qPrintable(loadBefore), qPrintable(LogoLoadAverage()));
    return 0;
}
