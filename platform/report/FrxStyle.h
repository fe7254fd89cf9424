#pragma once

#include "platform/report/FrxComponent.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QString>

#include <functional>

// The engine's look properties turned into Qt's: fonts (Font.Height is negative pixels at 96 dpi,
// Font.Style bits 1 bold, 2 italic, 4 underline, 8 strike-out), colours (0x00BBGGRR; system colours
// and "none" are no colour), alignment and the frame's sides (Frame.Typ bits 1 left, 2 right, 4 top,
// 8 bottom).
using TfrxPropGetter = std::function<QString(QStringView)>;

QColor FrxColor(const QString &aValue, const QColor &aDefault = QColor());

struct TfrxMemoStyle
{
    QFont Font;
    QColor TextColor = Qt::black;
    QColor Fill;
    int Flags = 0; // Qt::AlignmentFlag | Qt::TextWordWrap
    double GapX = 2;
    double GapY = 1;
    int FrameSides = 0;
    double FrameWidth = 1;
    QColor FrameColor = Qt::black;
    // The frame's line style ("Frame.Style") and each side's own line where the file gives one
    // ("Frame.LeftLine.*", ...): left, right, top, bottom.
    Qt::PenStyle FrameStyle = Qt::SolidLine;
    bool FrameDouble = false;
    QPen SidePens[4];
    // Text: degrees counter-clockwise (0, 90, 180, 270), extra pixels between lines, a line under
    // each line of text, simple HTML tags.
    int Rotation = 0;
    double LineSpacing = 0;
    bool Underlines = false;
    bool Html = false;
};

// The right angle nearest to an angle in degrees (0, 90, 180 or 270).
int FrxRightAngle(double aDegrees);

TfrxMemoStyle MemoStyle(const TfrxPropGetter &aProp);
TfrxMemoStyle MemoStyle(const TfrxComponent &aMemo);
// Only the font (with its letter spacing), the text and fill colours and the frame's sides, width
// and colour, read as MemoStyle reads them; the rest keeps its defaults.
TfrxMemoStyle MemoLook(const TfrxComponent &aMemo);

// The write direction, for editors that change an object's look: each attribute is written only
// when the object does not already read as the value given, so that an unchanged look leaves the
// object's attributes exactly as they were.

// "536870911" (clNone) for no colour, else the engine's 0x00BBGGRR in decimal.
QString FrxColorValue(const QColor &aColor);
// Font.Name, Font.Height (negative pixels at 96 dpi) and Font.Style.
void SetFrxFont(TfrxComponent &aObject, const QFont &aFont);
// The fill colour into "Fill.BackColor" where the object has it, else "Color".
void SetFrxFillColor(TfrxComponent &aObject, const QColor &aColor);
// HAlign from Qt::AlignLeft, AlignRight, AlignHCenter or AlignJustify; VAlign from AlignTop,
// AlignBottom or AlignVCenter.
void SetFrxHAlign(TfrxComponent &aObject, Qt::Alignment aAlign);
void SetFrxVAlign(TfrxComponent &aObject, Qt::Alignment aAlign);
// Frame.Typ: bits 1 left, 2 right, 4 top, 8 bottom.
void SetFrxFrameSides(TfrxComponent &aObject, int aSides);
// Rotation in degrees.
void SetFrxRotation(TfrxComponent &aObject, int aDegrees);
