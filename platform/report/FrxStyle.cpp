/*
 * Translates between the textual properties of report objects and Qt's fonts, colours, pens and
 * alignment flags, in both directions. Reading goes through a property getter: ReadMemoLook fills
 * the font, colours and basic frame, and MemoStyle adds alignment, gaps, side pens and rotation on
 * top. The SetFrx functions go the other way and write a property when the object does not already
 * read as the wanted value. Their defaults must agree with those used in reading, otherwise a
 * value left unwritten would read back as something else.
 */
#include "platform/report/FrxStyle.h"

#include "platform/report/FrxFileInfo.h"

#include <algorithm>
#include <cmath>

QColor FrxColor(const QString &aValue, const QColor &aDefault)
{
    bool ok = false;
    // Colours are decimal numbers with red in the lowest byte, then green, then blue: 255 is red
    // and 16711680 is blue. Text that is no whole number, the empty one included, gives aDefault.
    const qlonglong value = aValue.trimmed().toLongLong(&ok);
    if (!ok)
        return aDefault;
    if (value == 0x1FFFFFFF) // clNone
        return QColor();
    if (value < 0) {
        // System colours: the window background and text are what layouts use them for.
        return (value & 0xFF) == 5 ? QColor(Qt::white) : QColor(Qt::black);
    }
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

namespace {

Qt::PenStyle FrxPenStyle(const QString &aStyle)
{
    if (aStyle == u"fsDash")
        return Qt::DashLine;
    if (aStyle == u"fsDot")
        return Qt::DotLine;
    if (aStyle == u"fsDashDot")
        return Qt::DashDotLine;
    if (aStyle == u"fsDashDotDot")
        return Qt::DashDotDotLine;
    // An unknown or empty style is solid. So is fsDouble, which MemoStyle reports separately in
    // FrameDouble.
    return Qt::SolidLine;
}

} // namespace

int FrxRightAngle(double aDegrees)
{
    if (!std::isfinite(aDegrees))
        return 0;
    double angle = std::fmod(aDegrees, 360.0);
    if (angle < 0)
        angle += 360;
    // Rounds to the nearest quarter turn, and the remainder by 4 folds a full turn back to 0: -90
    // becomes 270, while 350 rounds to 4 quarters and gives 0.
    return (static_cast<int>(std::lround(angle / 90.0)) % 4) * 90;
}

namespace {

// The font (with its letter spacing), the text and fill colours and the frame's sides, width and
// colour.
template <class TGetter> void ReadMemoLook(const TGetter &aProp, TfrxMemoStyle &aStyle)
{
    const QString family = aProp(u"Font.Name");
    aStyle.Font.setFamily(family.isEmpty() ? QStringLiteral("Arial") : family);
    // The height's sign is dropped, so -13 gives 13 pixels. The lower bound is there because Qt
    // rejects a pixel size of zero or less.
    aStyle.Font.setPixelSize(std::max(1, static_cast<int>(std::abs(FrxFloatOr(aProp(u"Font.Height"), -13)))));
    const int fontStyle = static_cast<int>(FrxFloatOr(aProp(u"Font.Style"), 0));
    aStyle.Font.setBold(fontStyle & 1);
    aStyle.Font.setItalic(fontStyle & 2);
    aStyle.Font.setUnderline(fontStyle & 4);
    aStyle.Font.setStrikeOut(fontStyle & 8);
    if (const double charSpacing = FrxFloatOr(aProp(u"CharSpacing"), 0); charSpacing > 0 && charSpacing < 1000)
        aStyle.Font.setLetterSpacing(QFont::AbsoluteSpacing, charSpacing);
    aStyle.TextColor = FrxColor(aProp(u"Font.Color"), Qt::black);
    // The default covers unreadable text, but clNone still arrives as an invalid colour; text must
    // have a colour, so it turns black. The fill below keeps the invalid colour instead.
    if (!aStyle.TextColor.isValid())
        aStyle.TextColor = Qt::black;
    QString fill = aProp(u"Fill.BackColor");
    if (fill.isEmpty())
        fill = aProp(u"Color");
    aStyle.Fill = FrxColor(fill);
    aStyle.FrameSides = static_cast<int>(FrxFloatOr(aProp(u"Frame.Typ"), 0));
    aStyle.FrameWidth = FrxFloatOr(aProp(u"Frame.Width"), 1);
    aStyle.FrameColor = FrxColor(aProp(u"Frame.Color"), Qt::black);
    if (!aStyle.FrameColor.isValid())
        aStyle.FrameColor = Qt::black;
}

} // namespace

TfrxMemoStyle MemoStyle(const TfrxPropGetter &aProp)
{
    TfrxMemoStyle style;
    auto number = [&aProp](QStringView aName, double aDefault) { return FrxFloatOr(aProp(aName), aDefault); };
    // Must run before the side pens are built, since they fall back on the frame colour and width
    // it reads.
    ReadMemoLook(aProp, style);

    const QString hAlign = aProp(u"HAlign");
    const QString vAlign = aProp(u"VAlign");
    int flags = hAlign == u"haRight"    ? Qt::AlignRight
                : hAlign == u"haCenter" ? Qt::AlignHCenter
                : hAlign == u"haBlock"  ? Qt::AlignJustify
                                        : Qt::AlignLeft;
    flags |= vAlign == u"vaBottom" ? Qt::AlignBottom : vAlign == u"vaCenter" ? Qt::AlignVCenter : Qt::AlignTop;
    // The two switches have opposite defaults: wrapping is on unless the text is exactly False,
    // breaking inside words is off unless it is exactly True.
    if (aProp(u"WordWrap") != u"False")
        flags |= Qt::TextWordWrap;
    if (aProp(u"WordBreak") == u"True")
        flags |= Qt::TextWrapAnywhere;
    style.Flags = flags;
    style.GapX = number(u"GapX", 2);
    style.GapY = number(u"GapY", 1);
    const QString frameStyle = aProp(u"Frame.Style");
    style.FrameStyle = FrxPenStyle(frameStyle);
    style.FrameDouble = frameStyle == u"fsDouble";
    static const QStringView sides[] = {u"Frame.LeftLine.", u"Frame.RightLine.", u"Frame.TopLine.",
                                        u"Frame.BottomLine."};
    for (int i = 0; i < 4; ++i) {
        const QString prefix = sides[i].toString();
        const QColor color = FrxColor(aProp(prefix + QStringLiteral("Color")), style.FrameColor);
        const QString width = aProp(prefix + QStringLiteral("Width"));
        const QString lineStyle = aProp(prefix + QStringLiteral("Style"));
        // A side takes the common frame's value for whatever it doesn't give itself, and no pen is
        // thinner than 0.5. With Frame.Width 2 and a left width of 0.1, the left pen is 0.5 wide
        // and the others 2.
        const QPen pen(color.isValid() ? color : style.FrameColor,
                       std::max(0.5, width.isEmpty() ? style.FrameWidth : number(prefix + QStringLiteral("Width"), 1)),
                       lineStyle.isEmpty() ? style.FrameStyle : FrxPenStyle(lineStyle));
        // Sides drawn alike share one pen: a renderer keeps a style for every memo of a report.
        style.SidePens[i] = i > 0 && pen == style.SidePens[i - 1] ? style.SidePens[i - 1] : pen;
    }
    style.Rotation = FrxRightAngle(number(u"Rotation", 0));
    style.LineSpacing = std::clamp(number(u"LineSpacing", 0), 0.0, 1000.0);
    style.Underlines = aProp(u"Underlines") == u"True";
    style.Html = aProp(u"AllowHTMLTags") == u"True";
    return style;
}

TfrxMemoStyle MemoStyle(const TfrxComponent &aMemo)
{
    return MemoStyle([&aMemo](QStringView aName) { return aMemo.Prop(aName); });
}

// Fills just the font, colours and basic frame; alignment, gaps, side pens and rotation keep the
// values of a fresh TfrxMemoStyle.
TfrxMemoStyle MemoLook(const TfrxComponent &aMemo)
{
    TfrxMemoStyle style;
    ReadMemoLook([&aMemo](QStringView aName) { return aMemo.Prop(aName); }, style);
    return style;
}

namespace {

// Writes aValue unless the object already reads as it (the attribute's text, or aDefault when the
// attribute is missing).
void SetFrxPropIfDiffers(TfrxComponent &aObject, const QString &aName, const QString &aValue, const QString &aDefault)
{
    const bool raw = aObject.HasProp(aName);
    const QString current = raw ? aObject.Prop(aName) : aDefault;
    if (current != aValue)
        aObject.SetProp(aName, aValue);
}

// Compares as numbers, so a stored -13.0 counts as -13 and its text is left alone. A value that
// doesn't parse is overwritten, and an absent one is written only when aValue isn't the default.
void SetFrxIntIfDiffers(TfrxComponent &aObject, const QString &aName, int aValue, int aDefault)
{
    if (aObject.HasProp(aName)) {
        double current = 0;
        if (ParseFrxFloat(aObject.Prop(aName), &current) && current == aValue)
            return;
    } else if (aValue == aDefault) {
        return;
    }
    aObject.SetIntProp(aName, aValue);
}

} // namespace

// The reverse of FrxColor: an invalid colour becomes clNone, and red 255 with green 128 gives 255
// + 32768 = 33023. Transparency is not stored.
QString FrxColorValue(const QColor &aColor)
{
    if (!aColor.isValid())
        return QStringLiteral("536870911");
    const qlonglong value = aColor.red() | (aColor.green() << 8) | (static_cast<qlonglong>(aColor.blue()) << 16);
    return QString::number(value);
}

void SetFrxFont(TfrxComponent &aObject, const QFont &aFont)
{
    SetFrxPropIfDiffers(aObject, QStringLiteral("Font.Name"), aFont.family(), QStringLiteral("Arial"));
    int pixels = aFont.pixelSize();
    // A font sized in points has no pixel size, so it is converted at 96 pixels to the inch: 10
    // points are 13.3, stored as -13.
    if (pixels <= 0)
        pixels = std::max(1, static_cast<int>(std::lround(aFont.pointSizeF() * 96.0 / 72.0)));
    SetFrxIntIfDiffers(aObject, QStringLiteral("Font.Height"), -pixels, -13);
    // The same bits that ReadMemoLook tests; the two must change together.
    const int style =
        (aFont.bold() ? 1 : 0) | (aFont.italic() ? 2 : 0) | (aFont.underline() ? 4 : 0) | (aFont.strikeOut() ? 8 : 0);
    SetFrxIntIfDiffers(aObject, QStringLiteral("Font.Style"), style, 0);
}

void SetFrxFillColor(TfrxComponent &aObject, const QColor &aColor)
{
    // Reading prefers Fill.BackColor over Color, so an object that has the former must be changed
    // there, or the new colour could stay hidden behind the old one.
    const QString name =
        aObject.HasProp(u"Fill.BackColor") ? QStringLiteral("Fill.BackColor") : QStringLiteral("Color");
    if (aObject.HasProp(name)) {
        const QColor current = FrxColor(aObject.Prop(name));
        // Colours are compared rather than their texts, so a system colour such as -16777211
        // survives when the wanted fill is plain white.
        if (current.isValid() == aColor.isValid() && (!current.isValid() || current.rgb() == aColor.rgb()))
            return;
    } else if (!aColor.isValid()) {
        return;
    }
    aObject.SetProp(name, FrxColorValue(aColor));
}

void SetFrxHAlign(TfrxComponent &aObject, Qt::Alignment aAlign)
{
    // The first match wins, so with several horizontal flags set, right goes before centre and
    // centre before justified.
    const QString value = aAlign & Qt::AlignRight     ? QStringLiteral("haRight")
                          : aAlign & Qt::AlignHCenter ? QStringLiteral("haCenter")
                          : aAlign & Qt::AlignJustify ? QStringLiteral("haBlock")
                                                      : QStringLiteral("haLeft");
    SetFrxPropIfDiffers(aObject, QStringLiteral("HAlign"), value, QStringLiteral("haLeft"));
}

void SetFrxVAlign(TfrxComponent &aObject, Qt::Alignment aAlign)
{
    const QString value = aAlign & Qt::AlignBottom    ? QStringLiteral("vaBottom")
                          : aAlign & Qt::AlignVCenter ? QStringLiteral("vaCenter")
                                                      : QStringLiteral("vaTop");
    SetFrxPropIfDiffers(aObject, QStringLiteral("VAlign"), value, QStringLiteral("vaTop"));
}

void SetFrxFrameSides(TfrxComponent &aObject, int aSides)
{
    // Keeps the four lowest bits, so 31 is stored as 15.
    SetFrxIntIfDiffers(aObject, QStringLiteral("Frame.Typ"), aSides & 15, 0);
}

void SetFrxRotation(TfrxComponent &aObject, int aDegrees)
{
    // The angle is stored as given, whereas MemoStyle rounds it on reading: 45 is written as 45
    // but read back as 90.
    SetFrxIntIfDiffers(aObject, QStringLiteral("Rotation"), aDegrees, 0);
}
