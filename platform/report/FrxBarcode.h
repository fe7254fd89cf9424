#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// Draws a bar code of the engine's bar type ("bcCode128", "bcCodeEAN13", "bcCodeQR" ...) through
// libzint into the rectangle, the human-readable text under 1D codes when asked. False when the
// type is unknown or the text cannot be encoded in it (nothing is drawn then).
bool DrawFrxBarcode(QPainter &aPainter, const QRectF &aRect, const QString &aBarType, const QString &aText,
                    bool aShowText);
