#include "platform/report/FrxBarcode.h"

#include <QHash>
#include <QPainter>

#include <zint.h>

#include <memory>

namespace {

int Symbology(const QString &aBarType)
{
    static const QHash<QString, int> types{
        {QStringLiteral("bcCode128"), BARCODE_CODE128},
        {QStringLiteral("bcCode128A"), BARCODE_CODE128},
        {QStringLiteral("bcCode128B"), BARCODE_CODE128},
        {QStringLiteral("bcCode128C"), BARCODE_CODE128},
        {QStringLiteral("bcCodeEAN128"), BARCODE_GS1_128},
        {QStringLiteral("bcCodeEAN13"), BARCODE_EANX},
        {QStringLiteral("bcCodeEAN8"), BARCODE_EANX},
        {QStringLiteral("bcCode39"), BARCODE_CODE39},
        {QStringLiteral("bcCode39Extended"), BARCODE_EXCODE39},
        {QStringLiteral("bcCode93"), BARCODE_CODE93},
        {QStringLiteral("bcCode93Extended"), BARCODE_CODE93},
        {QStringLiteral("bcCodeUPC_A"), BARCODE_UPCA},
        {QStringLiteral("bcCodeUPC_E0"), BARCODE_UPCE},
        {QStringLiteral("bcCode2_5interleaved"), BARCODE_C25INTER},
        {QStringLiteral("bcCodeCodabar"), BARCODE_CODABAR},
        {QStringLiteral("bcCodeMSI"), BARCODE_MSI_PLESSEY},
        {QStringLiteral("bcCodeQR"), BARCODE_QRCODE},
        {QStringLiteral("bcCodePDF417"), BARCODE_PDF417},
        {QStringLiteral("bcCodeDataMatrix"), BARCODE_DATAMATRIX},
        {QStringLiteral("bcCodeAztec"), BARCODE_AZTEC},
        {QStringLiteral("bcCodeMaxiCode"), BARCODE_MAXICODE},
    };
    return types.value(aBarType, 0);
}

bool IsTwoDimensional(int aSymbology)
{
    return aSymbology == BARCODE_QRCODE || aSymbology == BARCODE_PDF417 || aSymbology == BARCODE_DATAMATRIX ||
           aSymbology == BARCODE_AZTEC || aSymbology == BARCODE_MAXICODE;
}

struct TSymbolDeleter
{
    void operator()(zint_symbol *aSymbol) const { ZBarcode_Delete(aSymbol); }
};

} // namespace

bool DrawFrxBarcode(QPainter &aPainter, const QRectF &aRect, const QString &aBarType, const QString &aText,
                    bool aShowText)
{
    const int symbology = Symbology(aBarType);
    if (!symbology || aText.isEmpty() || aRect.width() <= 0 || aRect.height() <= 0)
        return false;
    std::unique_ptr<zint_symbol, TSymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return false;
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    const QByteArray data = aText.toUtf8();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                        static_cast<int>(data.size())) >= ZINT_ERROR)
        return false;
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return false;
    const bool twoD = IsTwoDimensional(symbology);
    QRectF area = aRect;
    QRectF textArea;
    if (aShowText && !twoD) {
        const double textHeight = std::min(aRect.height() / 3, 14.0);
        textArea = QRectF(aRect.left(), aRect.bottom() - textHeight, aRect.width(), textHeight);
        area.setHeight(aRect.height() - textHeight);
    }
    const zint_vector *vector = symbol->vector;
    double sx = area.width() / vector->width;
    double sy = twoD ? sx : area.height() / vector->height;
    if (twoD) {
        sx = sy = std::min(area.width() / vector->width, area.height() / vector->height);
    }
    aPainter.save();
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(Qt::black);
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 1)
            continue;
        // 1D codes fill the rectangle's height whatever their module height.
        const double y = twoD ? area.top() + r->y * sy : area.top();
        const double h = twoD ? r->height * sy : area.height();
        aPainter.drawRect(QRectF(area.left() + r->x * sx, y, r->width * sx, h));
    }
    for (const zint_vector_hexagon *hexagon = vector->hexagons; hexagon; hexagon = hexagon->next)
        aPainter.drawEllipse(QPointF(area.left() + hexagon->x * sx, area.top() + hexagon->y * sy),
                             hexagon->diameter * sx / 2, hexagon->diameter * sy / 2);
    if (!textArea.isEmpty()) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(1, static_cast<int>(textArea.height() * 0.8)));
        aPainter.setFont(font);
        aPainter.setPen(Qt::black);
        aPainter.drawText(textArea, Qt::AlignCenter, aText);
    }
    aPainter.restore();
    return true;
}
