#include "platform/report/FrxStyle.h"

#include "platform/report/FrxFileInfo.h"

QColor FrxColor(const QString &aValue, const QColor &aDefault)
{
    bool ok = false;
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

TfrxMemoStyle MemoStyle(const TfrxPropGetter &aProp)
{
    TfrxMemoStyle style;
    auto number = [&aProp](QStringView aName, double aDefault) {
        double value = aDefault;
        const QString text = aProp(aName);
        if (!text.isEmpty())
            ParseFrxFloat(text, &value);
        return value;
    };
    const QString family = aProp(u"Font.Name");
    style.Font.setFamily(family.isEmpty() ? QStringLiteral("Arial") : family);
    style.Font.setPixelSize(std::max(1, static_cast<int>(std::abs(number(u"Font.Height", -13)))));
    const int fontStyle = static_cast<int>(number(u"Font.Style", 0));
    style.Font.setBold(fontStyle & 1);
    style.Font.setItalic(fontStyle & 2);
    style.Font.setUnderline(fontStyle & 4);
    style.Font.setStrikeOut(fontStyle & 8);
    style.TextColor = FrxColor(aProp(u"Font.Color"), Qt::black);
    if (!style.TextColor.isValid())
        style.TextColor = Qt::black;
    QString fill = aProp(u"Fill.BackColor");
    if (fill.isEmpty())
        fill = aProp(u"Color");
    style.Fill = FrxColor(fill);

    const QString hAlign = aProp(u"HAlign");
    const QString vAlign = aProp(u"VAlign");
    int flags = hAlign == u"haRight"    ? Qt::AlignRight
                : hAlign == u"haCenter" ? Qt::AlignHCenter
                : hAlign == u"haBlock"  ? Qt::AlignJustify
                                        : Qt::AlignLeft;
    flags |= vAlign == u"vaBottom" ? Qt::AlignBottom : vAlign == u"vaCenter" ? Qt::AlignVCenter : Qt::AlignTop;
    if (aProp(u"WordWrap") != u"False")
        flags |= Qt::TextWordWrap;
    style.Flags = flags;
    style.GapX = number(u"GapX", 2);
    style.GapY = number(u"GapY", 1);
    style.FrameSides = static_cast<int>(number(u"Frame.Typ", 0));
    style.FrameWidth = number(u"Frame.Width", 1);
    style.FrameColor = FrxColor(aProp(u"Frame.Color"), Qt::black);
    if (!style.FrameColor.isValid())
        style.FrameColor = Qt::black;
    return style;
}

TfrxMemoStyle MemoStyle(const TfrxComponent &aMemo)
{
    return MemoStyle([&aMemo](QStringView aName) { return aMemo.Prop(aName); });
}
