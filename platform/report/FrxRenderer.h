#pragma once

#include "platform/report/FrxStyle.h"
#include "platform/report/PreparedReport.h"

#include <QHash>

#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

// A frame's side pen and the same pen with mitred corners, made once for frames drawn alike.
struct TfrxFramePen
{
    bool Made = false;
    QPen Side;
    QPen Mitred;
};

// The names of the shown pictures under aRoot whose stored image cannot be decoded, and of the
// pages whose background cannot ("Page1 (tło strony)"): they print as empty frames or a bare page,
// and the rest of the printout as usual.
QStringList UndecodedPictures(TfrxComponent &aRoot);
// What the user is told of them: which pictures, and that the print leaves them out.
QString UndecodedPicturesMessage(const QStringList &aNames);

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
    QSizeF PaperSize(const TfrxComponent &aPage) const;
    bool Landscape(const TfrxComponent &aPage) const;

    // aPrinting: objects marked not printable (shown only in the preview) are left out.
    void RenderPage(int aPage, QPainter &aPainter, bool aPrinting) const;
    void RenderPage(const TfrxComponent &aPage, QPainter &aPainter, bool aPrinting) const;

private:
    QString PageProp(const TfrxComponent &aPage, QStringView aName) const;
    void DrawObject(QPainter &aPainter, const TfrxComponent &aObject, QPointF aOrigin, bool aPrinting) const;
    // aOwnLook: the object gives look properties of its own over its source's.
    const TfrxMemoStyle &StyleOf(const TfrxComponent &aObject, const TfrxComponent &aSource, bool aOwnLook) const;

    // What an object takes from its source when it gives no more than its place and text.
    struct TSourcePlace
    {
        QRectF Box;
        bool Hidden = false;
        bool NotPrintable = false;
        QString Text;
    };
    const TSourcePlace &PlaceOf(const TfrxComponent &aSource) const;

    const TfrxPreparedReport &FPrepared;
    // Looks of source objects, for rendered objects that change none of them.
    mutable QHash<const TfrxComponent *, TfrxMemoStyle> FStyles;
    // The look of the object being drawn when it changes its source's.
    mutable TfrxMemoStyle FOwnStyle;
    mutable QHash<const TfrxComponent *, TSourcePlace> FPlaces;
    mutable TfrxFramePen FFramePen;
};

class TfrxPreparer;

// Renders a PDF page by page while preparing (TfrxPreparer::PrepareStreaming): a long report is
// never held whole. Returns the number of pages.
int ExportFrxPdf(TfrxPreparer &aPreparer, const QString &aFileName);

// Renders every page into a PDF (fonts embedded by Qt's PDF writer). A file that cannot be written
// raises EReportError.
void ExportFrxPdf(const TfrxPreparedReport &aPrepared, const QString &aFileName);
