#include "platform/report/FrxRenderer.h"

#include "platform/report/FrxBarcode.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxStyle.h"
#include "platform/report/FrxUnits.h"
#include "platform/report/ReportErrors.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

namespace {

double Number(const QString &aText, double aDefault)
{
    double value = aDefault;
    if (!aText.isEmpty())
        ParseFrxFloat(aText, &value);
    return value;
}

void DrawFrame(QPainter &aPainter, const QRectF &aRect, const TfrxMemoStyle &aStyle)
{
    if (!aStyle.FrameSides)
        return;
    aPainter.setPen(QPen(aStyle.FrameColor, std::max(0.5, aStyle.FrameWidth)));
    if ((aStyle.FrameSides & 15) == 15) {
        aPainter.setBrush(Qt::NoBrush);
        aPainter.drawRect(aRect);
        return;
    }
    if (aStyle.FrameSides & 1)
        aPainter.drawLine(aRect.topLeft(), aRect.bottomLeft());
    if (aStyle.FrameSides & 2)
        aPainter.drawLine(aRect.topRight(), aRect.bottomRight());
    if (aStyle.FrameSides & 4)
        aPainter.drawLine(aRect.topLeft(), aRect.topRight());
    if (aStyle.FrameSides & 8)
        aPainter.drawLine(aRect.bottomLeft(), aRect.bottomRight());
}

} // namespace

TfrxRenderer::TfrxRenderer(const TfrxPreparedReport &aPrepared) : FPrepared(aPrepared) {}

QString TfrxRenderer::PageProp(const TfrxComponent &aPage, QStringView aName) const
{
    if (aPage.HasProp(aName))
        return aPage.Prop(aName);
    if (const TfrxReportPage *source = FPrepared.SourcePageOf(aPage))
        return source->Prop(aName);
    return {};
}

QSizeF TfrxRenderer::PaperSize(const TfrxComponent &aPage) const
{
    return {Number(PageProp(aPage, u"PaperWidth"), 210), Number(PageProp(aPage, u"PaperHeight"), 297)};
}

bool TfrxRenderer::Landscape(const TfrxComponent &aPage) const
{
    return PageProp(aPage, u"Orientation") == u"poLandscape";
}

QSizeF TfrxRenderer::PaperSize(int aPage) const
{
    const TfrxComponent *page = FPrepared.Page(aPage);
    return page ? PaperSize(*page) : QSizeF(210, 297);
}

bool TfrxRenderer::Landscape(int aPage) const
{
    const TfrxComponent *page = FPrepared.Page(aPage);
    return page && Landscape(*page);
}

void TfrxRenderer::RenderPage(int aPage, QPainter &aPainter, bool aPrinting) const
{
    if (const TfrxComponent *page = FPrepared.Page(aPage))
        RenderPage(*page, aPainter, aPrinting);
}

const TfrxMemoStyle &TfrxRenderer::StyleOf(const TfrxComponent &aObject, const TfrxComponent &aSource) const
{
    for (const TfrxAttribute &attribute : aObject.Attributes()) {
        const QString &name = attribute.Name;
        if (name != u"u" && name != u"l" && name != u"t" && name != u"w" && name != u"h" && name != u"ImageIndex" &&
            name != u"Checked" && name != u"Visible") {
            FOwnStyle = MemoStyle([this, &aObject](QStringView aName) { return FPrepared.ObjectProp(aObject, aName); });
            return FOwnStyle;
        }
    }
    auto it = FStyles.find(&aSource);
    if (it == FStyles.end())
        it = FStyles.insert(&aSource, MemoStyle(aSource));
    return *it;
}

void TfrxRenderer::RenderPage(const TfrxComponent &aPage, QPainter &aPainter, bool aPrinting) const
{
    const TfrxComponent *page = &aPage;
    const QPointF margins(Number(PageProp(aPage, u"LeftMargin"), 10) * FrxPixelsPerMm,
                          Number(PageProp(aPage, u"TopMargin"), 10) * FrxPixelsPerMm);
    aPainter.save();
    aPainter.setRenderHint(QPainter::Antialiasing);
    aPainter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto &band : page->Children()) {
        if (band->Kind() != TfrxComponent::TNodeKind::Element)
            continue;
        const QPointF origin = margins + QPointF(Number(FPrepared.ObjectProp(*band, u"l"), 0),
                                                 Number(FPrepared.ObjectProp(*band, u"t"), 0));
        for (const auto &object : band->Children())
            if (object->Kind() == TfrxComponent::TNodeKind::Element)
                DrawObject(aPainter, *object, origin, aPrinting);
    }
    aPainter.restore();
}

void TfrxRenderer::DrawObject(QPainter &aPainter, const TfrxComponent &aObject, QPointF aOrigin, bool aPrinting) const
{
    const TfrxComponent *source = FPrepared.SourceObject(aObject);
    if (!source)
        return;
    const TfrxPropGetter prop = [this, &aObject](QStringView aName) { return FPrepared.ObjectProp(aObject, aName); };
    if (prop(u"Visible") == u"False" || (aPrinting && prop(u"Printable") == u"False"))
        return;
    const QRectF rect(aOrigin.x() + Number(prop(u"Left"), 0), aOrigin.y() + Number(prop(u"Top"), 0),
                      Number(prop(u"Width"), 0), Number(prop(u"Height"), 0));
    const TfrxMemoStyle &style = StyleOf(aObject, *source);

    if (dynamic_cast<const TfrxMemoView *>(source)) {
        if (style.Fill.isValid())
            aPainter.fillRect(rect, style.Fill);
        // drawText clips to its rectangle; every drawing below sets its own font, pen and brush.
        aPainter.setFont(style.Font);
        aPainter.setPen(style.TextColor);
        aPainter.drawText(rect.adjusted(style.GapX, style.GapY, -style.GapX, -style.GapY), style.Flags, prop(u"Text"));
        DrawFrame(aPainter, rect, style);
    } else if (dynamic_cast<const TfrxLineView *>(source)) {
        aPainter.save();
        aPainter.setPen(QPen(style.FrameColor, std::max(0.5, style.FrameWidth)));
        aPainter.drawLine(rect.topLeft(), rect.bottomRight());
        aPainter.restore();
    } else if (auto *shape = dynamic_cast<const TfrxShapeView *>(source)) {
        aPainter.save();
        aPainter.setPen(QPen(style.FrameColor, std::max(0.5, style.FrameWidth)));
        aPainter.setBrush(style.Fill.isValid() ? QBrush(style.Fill) : QBrush());
        const QString kind = shape->Shape();
        if (kind == u"skEllipse")
            aPainter.drawEllipse(rect);
        else if (kind == u"skRoundRectangle")
            aPainter.drawRoundedRect(rect, 8, 8);
        else if (kind == u"skDiagonal1")
            aPainter.drawLine(rect.bottomLeft(), rect.topRight());
        else if (kind == u"skDiagonal2")
            aPainter.drawLine(rect.topLeft(), rect.bottomRight());
        else if (kind == u"skTriangle")
            aPainter.drawPolygon(
                QPolygonF({QPointF(rect.center().x(), rect.top()), rect.bottomRight(), rect.bottomLeft()}));
        else
            aPainter.drawRect(rect);
        aPainter.restore();
    } else if (auto *picture = dynamic_cast<const TfrxPictureView *>(source)) {
        QByteArray bytes;
        if (aObject.HasProp(u"ImageIndex"))
            bytes = FPrepared.CachedPicture(aObject.IntProp(u"ImageIndex", -1));
        if (bytes.isEmpty())
            bytes = picture->PictureData();
        if (bytes.isEmpty() && !picture->FileLink().isEmpty()) {
            QFile file(picture->FileLink());
            if (file.open(QIODevice::ReadOnly))
                bytes = file.read(64 * 1024 * 1024);
        }
        QImage image;
        if (!bytes.isEmpty() && image.loadFromData(bytes) && !image.isNull()) {
            QRectF target = rect;
            if (prop(u"KeepAspectRatio") != u"False" && prop(u"Stretched") != u"False") {
                const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                target = QRectF(rect.topLeft(), size);
                if (prop(u"Center") == u"True")
                    target.moveCenter(rect.center());
            } else if (prop(u"Stretched") == u"False") {
                target.setSize(image.size());
            }
            aPainter.drawImage(target, image);
        }
        DrawFrame(aPainter, rect, style);
    } else if (auto *check = dynamic_cast<const TfrxCheckBoxView *>(source)) {
        const bool checked = aObject.HasProp(u"Checked") ? aObject.BoolProp(u"Checked", true) : check->Checked();
        const QRectF box = QRectF(rect.topLeft(),
                                  QSizeF(std::min(rect.width(), rect.height()), std::min(rect.width(), rect.height())));
        aPainter.save();
        aPainter.setPen(QPen(Qt::black, 1));
        aPainter.drawRect(box);
        if (checked) {
            QColor color = FrxColor(prop(u"CheckColor"), Qt::black);
            aPainter.setPen(QPen(color.isValid() ? color : QColor(Qt::black), std::max(1.0, box.width() / 8)));
            const QRectF in = box.adjusted(box.width() / 5, box.height() / 5, -box.width() / 5, -box.height() / 5);
            if (check->CheckStyle() == u"csCheck") {
                aPainter.drawPolyline(
                    QPolygonF({QPointF(in.left(), in.center().y()),
                               QPointF(in.center().x() - in.width() / 10, in.bottom()), in.topRight()}));
            } else {
                aPainter.drawLine(in.topLeft(), in.bottomRight());
                aPainter.drawLine(in.bottomLeft(), in.topRight());
            }
        }
        aPainter.restore();
    } else if (auto *barcode = dynamic_cast<const TfrxBarCodeView *>(source)) {
        DrawFrxBarcode(aPainter, rect, barcode->BarType(), aObject.HasProp(u"u") ? aObject.Prop(u"u") : barcode->Text(),
                       barcode->BoolProp(u"ShowText", true));
    } else if (auto *qr = dynamic_cast<const TfrxBarcode2DView *>(source)) {
        DrawFrxBarcode(aPainter, rect, qr->BarType(), aObject.HasProp(u"u") ? aObject.Prop(u"u") : qr->Text(), false);
    }
}

namespace {

// One PDF, page after page.
class TPdfOutput
{
public:
    explicit TPdfOutput(const QString &aFileName) : FFileName(aFileName), FWriter(aFileName)
    {
        FWriter.setCreator(QStringLiteral("Tessaria"));
        FWriter.setResolution(300);
    }

    void Page(const TfrxRenderer &aRenderer, const TfrxComponent &aPage)
    {
        FWriter.setPageSize(QPageSize(aRenderer.PaperSize(aPage), QPageSize::Millimeter));
        FWriter.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!FPainter.isActive())
            Begin();
        else
            FWriter.newPage();
        FPainter.resetTransform();
        const double scale = FWriter.resolution() / 96.0;
        FPainter.scale(scale, scale);
        aRenderer.RenderPage(aPage, FPainter, true);
    }

    void Finish()
    {
        if (!FPainter.isActive())
            Begin();
        FPainter.end();
    }

private:
    void Begin()
    {
        if (!FPainter.begin(&FWriter))
            throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(FFileName));
    }

    QString FFileName;
    QPdfWriter FWriter;
    QPainter FPainter;
};

} // namespace

int ExportFrxPdf(TfrxPreparer &aPreparer, const QString &aFileName)
{
    TPdfOutput output(aFileName);
    std::unique_ptr<TfrxRenderer> renderer;
    const int pages = aPreparer.PrepareStreaming([&](const TfrxPreparedReport &aPrepared, const TfrxComponent &aPage) {
        if (!renderer)
            renderer = std::make_unique<TfrxRenderer>(aPrepared);
        output.Page(*renderer, aPage);
    });
    output.Finish();
    return pages;
}

void ExportFrxPdf(const TfrxPreparedReport &aPrepared, const QString &aFileName)
{
    const TfrxRenderer renderer(aPrepared);
    TPdfOutput output(aFileName);
    for (int i = 0; i < renderer.PageCount(); ++i)
        output.Page(renderer, *aPrepared.Page(i));
    output.Finish();
}
