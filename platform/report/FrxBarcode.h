#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// Draws a bar code of the engine's bar type ("bcCode128", "bcCodeEAN13", "bcCodeQR" ...) through
// libzint into the rectangle, the human-readable text under 1D codes when asked. False when the
// type is unknown or the text cannot be encoded in it (nothing is drawn then).
bool DrawFrxBarcode(QPainter &aPainter, const QRectF &aRect, const QString &aBarType, const QString &aText,
                    bool aShowText);

// How a bar code is laid into its rectangle: turned by a right angle (counter-clockwise; the code's
// length then runs along the rectangle's height, never squeezed into its width), the module width
// in pixels when the layout sets "Zoom" (0: the code fills its length), blank modules kept around
// the code, and the QR error correction level (1 L, 2 M, 3 Q, 4 H; 0 the library's choice).
struct TfrxBarcodeOptions
{
    bool ShowText = true;
    int Rotation = 0;
    double Zoom = 0;
    int QuietZone = 0;
    int QrLevel = 0;
};

bool DrawFrxBarcode(QPainter &aPainter, const QRectF &aRect, const QString &aBarType, const QString &aText,
                    const TfrxBarcodeOptions &aOptions);
