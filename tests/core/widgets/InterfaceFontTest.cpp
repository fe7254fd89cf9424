#include "core/widgets/InterfaceFont.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct TFontCase
{
    const char *Name;
    int PixelSize; // 0: PointSize is used
    int PointSize;
    bool Bold;
    bool Italic;
};

// The sizes and styles the forms set on the face.
const TFontCase FontCases[] = {
    {"info 16 px", 16, 0, false, false},        {"form 11 px", 11, 0, false, false},
    {"caption 13 px bold", 13, 0, true, false}, {"title 19 px bold", 19, 0, true, false},
    {"hint 16 px italic", 16, 0, false, true},  {"list 10 pt", 0, 10, false, false},
    {"transfer 8 pt", 0, 8, false, false},
};

QFont Styled(QFont aFont, const TFontCase &aCase)
{
    if (aCase.PixelSize > 0)
        aFont.setPixelSize(aCase.PixelSize);
    else
        aFont.setPointSize(aCase.PointSize);
    aFont.setBold(aCase.Bold);
    aFont.setItalic(aCase.Italic);
    return aFont;
}

QImage Rendered(const QFont &aFont)
{
    QImage image(420, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(aFont);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Zażółć gęślą jaźń ŻÓŁW 0123 wersja: 7.1"));
    return image;
}

// Every size and style draws exactly what a font asked for by the name Tahoma draws on this machine,
// whether the face is installed or stands in through the font configuration.
TEST(InterfaceFont, DrawsWhatTheNamedFaceDraws)
{
    for (const TFontCase &fontCase : FontCases) {
        SCOPED_TRACE(fontCase.Name);
        const QFont named = Styled(QFont(QStringLiteral("Tahoma")), fontCase);
        const QFont chosen = Styled(InterfaceFont(), fontCase);
        const QFontInfo namedInfo(named);
        const QFontInfo chosenInfo(chosen);
        EXPECT_EQ(chosenInfo.family(), namedInfo.family());
        EXPECT_EQ(chosenInfo.styleName(), namedInfo.styleName());
        EXPECT_EQ(chosenInfo.pixelSize(), namedInfo.pixelSize());
        EXPECT_EQ(chosenInfo.bold(), fontCase.Bold);
        EXPECT_EQ(chosenInfo.italic(), fontCase.Italic);
        const QImage namedImage = Rendered(named);
        EXPECT_FALSE(namedImage.isNull());
        EXPECT_TRUE(Rendered(chosen) == namedImage) << "the same text drawn differently";
    }
}

// Only the family is chosen: the rest is left to the form and the widget it is set on, as a font
// made from a family's name leaves it.
TEST(InterfaceFont, SetsTheFamilyAlone)
{
    const QFont font = InterfaceFont();
    EXPECT_EQ(font.resolveMask(), QFont(QStringLiteral("Tahoma")).resolveMask());
    EXPECT_FALSE(font.family().isEmpty());
}

} // namespace
