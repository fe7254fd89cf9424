#pragma once

#include "platform/report/PreparedReport.h"

#include <QSizeF>
#include <QString>

class QPainter;

// Draws prepared pages with QPainter: the one renderer of the preview, the printer and PDF. The
// painter's unit is the engine's pixel (1/96 inch) from the paper's top-left corner; the caller
// scales it to the device.
class TfrxRenderer
{
public:
    explicit TfrxRenderer(const TfrxPreparedReport &aPrepared);

    int PageCount() const { return FPrepared.PageCount(); }
    // The page's paper in millimetres and its orientation.
    QSizeF PaperSize(int aPage) const;
    bool Landscape(int aPage) const;

    // aPrinting: objects marked not printable (shown only in the preview) are left out.
    void RenderPage(int aPage, QPainter &aPainter, bool aPrinting) const;

private:
    QString PageProp(int aPage, QStringView aName) const;
    void DrawObject(QPainter &aPainter, const TfrxComponent &aObject, QPointF aOrigin, bool aPrinting) const;

    const TfrxPreparedReport &FPrepared;
};

// Renders every page into a PDF (fonts embedded by Qt's PDF writer). A file that cannot be written
// raises EReportError.
void ExportFrxPdf(const TfrxPreparedReport &aPrepared, const QString &aFileName);
