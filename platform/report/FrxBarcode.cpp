/*
 * Draws a bar code by letting libzint encode the text into a list of shapes and painting those
 * with QPainter. The bar type name is first mapped to a library symbology, then the shapes are
 * scaled to the rectangle and turned through the painter's transform. 1D codes stretch to the
 * available height and may carry a text line, while 2D codes keep one scale in both directions.
 * Failures return before the painter is touched.
 */
#include "platform/report/FrxBarcode.h"

#include <QHash>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

int Symbology(const QString &aBarType)
{
    // Several names share a symbology: the A, B and C variants of Code 128 leave the choice of
    // code set to the library, and both EAN names use EANX, which goes by the number of digits.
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
    // 0 marks an unknown name; the caller tests for it.
    return types.value(aBarType, 0);
}

// Decides the layout: these codes are scaled evenly, get a quiet zone on all four sides and carry
// no text line.
bool IsTwoDimensional(int aSymbology)
{
    return aSymbology == BARCODE_QRCODE || aSymbology == BARCODE_PDF417 || aSymbology == BARCODE_DATAMATRIX ||
           aSymbology == BARCODE_AZTEC || aSymbology == BARCODE_MAXICODE;
}

// Lets unique_ptr free the symbol, and the vector it owns, on each early return.
struct TSymbolDeleter
{
    void operator()(zint_symbol *aSymbol) const { ZBarcode_Delete(aSymbol); }
};

} // namespace

bool DrawFrxBarcode(QPainter &aPainter, const QRectF &aRect, const QString &aBarType, const QString &aText,
                    bool aShowText)
{
    // The other options keep their defaults: unturned, no zoom, no quiet zone.
    TfrxBarcodeOptions options;
    options.ShowText = aShowText;
    return DrawFrxBarcode(aPainter, aRect, aBarType, aText, options);
}

bool DrawFrxBarcode(QPainter &aPainter, const QRectF &aRect, const QString &aBarType, const QString &aText,
                    const TfrxBarcodeOptions &aOptions)
{
    const int symbology = Symbology(aBarType);
    // Written as !(x > 0) so that NaN sizes are refused along with zero and negative ones.
    if (!symbology || aText.isEmpty() || !(aRect.width() > 0) || !(aRect.height() > 0) || aText.size() > 8000)
        return false;
    std::unique_ptr<zint_symbol, TSymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return false;
    const bool twoD = IsTwoDimensional(symbology);
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    // The library's own text is off because the text line is painted below with Qt.
    symbol->show_hrt = 0;
    // Any other level leaves option_1 as the library set it.
    if (symbology == BARCODE_QRCODE && aOptions.QrLevel >= 1 && aOptions.QrLevel <= 4)
        symbol->option_1 = aOptions.QrLevel;
    const QByteArray data = aText.toUtf8();
    // Codes below ZINT_ERROR are warnings, and the symbol is still usable then.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                        static_cast<int>(data.size())) >= ZINT_ERROR)
        return false;
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return false;
    const zint_vector *vector = symbol->vector;
    if (!(vector->width > 0) || !(vector->height > 0))
        return false;
    // Brings any angle into 0..359, negative ones too: -90 gives 270, 450 gives 90.
    const int rotation = ((aOptions.Rotation % 360) + 360) % 360;
    const bool sideways = rotation == 90 || rotation == 270;

    // The code is laid out unturned in a box of the turned rectangle's size, then turned into place.
    const QSizeF box = sideways ? QSizeF(aRect.height(), aRect.width()) : aRect.size();
    // The library's vector units per module (its drawing is not one unit a module).
    const double unit = symbol->width > 0 ? vector->width / symbol->width : 1.0;
    const double quiet = std::clamp(aOptions.QuietZone, 0, 50) * unit;
    const double modulesWide = vector->width + 2 * quiet;
    const double modulesHigh = vector->height + (twoD ? 2 * quiet : 0);
    QRectF area(QPointF(0, 0), box);
    QRectF textArea;
    if (aOptions.ShowText && !twoD) {
        // The text strip takes a third of the height but at most 14: a box 30 high gives it 10,
        // one 60 high gives it 14 and leaves 46 for the bars.
        const double textHeight = std::min(box.height() / 3, 14.0);
        textArea = QRectF(0, box.height() - textHeight, box.width(), textHeight);
        area.setHeight(box.height() - textHeight);
    }
    double sx = area.width() / modulesWide;
    // For a 1D code, Zoom is pixels per module, so it is divided by the units per module. It can
    // only narrow the code, never push it beyond the area.
    if (aOptions.Zoom > 0 && std::isfinite(aOptions.Zoom))
        sx = std::min(sx, aOptions.Zoom / unit);
    double sy = twoD ? sx : area.height() / modulesHigh;
    // The tighter direction decides both scales so that modules stay square: 25 by 25 units in an
    // area of 100 by 60 get min(4, 2.4) = 2.4.
    if (twoD)
        sx = sy = std::min(area.width() / modulesWide, area.height() / modulesHigh);
    const double codeWidth = modulesWide * sx;
    // 2D codes are centred across the area; 1D codes start at its left edge. Both leave the quiet
    // zone free first.
    const double x0 = (twoD ? (area.width() - codeWidth) / 2 : 0) + quiet * sx;
    const double y0 = twoD ? quiet * sy : 0;

    aPainter.save();
    // Order matters: the turn is made about the rectangle's centre, and only then does the origin
    // move to the box's corner. A 20 by 100 rectangle turned by 90 has a 100 by 20 box starting at
    // (-50, -10). QPainter turns clockwise, hence the minus.
    aPainter.translate(aRect.center());
    aPainter.rotate(-rotation);
    aPainter.translate(-box.width() / 2, -box.height() / 2);
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(Qt::black);
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        // Shapes with a colour number above 1 are left out; the rest share the black brush.
        if (r->colour > 0 && r->colour != 1)
            continue;
        // 1D codes fill the rectangle's height whatever their module height.
        const double y = twoD ? y0 + r->y * sy : 0;
        const double h = twoD ? r->height * sy : area.height();
        aPainter.drawRect(QRectF(x0 + r->x * sx, y, r->width * sx, h));
    }
    // Hexagonal modules are painted as round dots around their centres.
    for (const zint_vector_hexagon *hexagon = vector->hexagons; hexagon; hexagon = hexagon->next)
        aPainter.drawEllipse(QPointF(x0 + hexagon->x * sx, y0 + hexagon->y * sy), hexagon->diameter * sx / 2,
                             hexagon->diameter * sy / 2);
    if (!textArea.isEmpty()) {
        QFont font(QStringLiteral("Arial"));
        // 80% of the strip's height, and at least 1 because Qt wants a positive pixel size.
        font.setPixelSize(std::max(1, static_cast<int>(textArea.height() * 0.8)));
        aPainter.setFont(font);
        aPainter.setPen(Qt::black);
        // Centres the text under the code, not the box, when Zoom made the code narrower.
        textArea.setWidth(std::min(textArea.width(), std::max(codeWidth, 1.0)));
        aPainter.drawText(textArea, Qt::AlignCenter, aText);
    }
    aPainter.restore();
    return true;
}
