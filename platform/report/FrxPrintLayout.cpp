/*
 * Works out, without a printer, which sheet a page lands on and at what scale and offset. The
 * report's print options give a mode and a sheet, and FrxPlaceOnSheet combines these with the
 * page's size in millimetres. Nothing is kept between calls but the constant paper table.
 */
#include "platform/report/FrxPrintLayout.h"

#include <algorithm>

const std::vector<TfrxPaper> &FrxStandardPapers()
{
    static const std::vector<TfrxPaper> papers{
        {9, QStringLiteral("A4"), {210, 297}},          {8, QStringLiteral("A3"), {297, 420}},
        {11, QStringLiteral("A5"), {148, 210}},         {70, QStringLiteral("A6"), {105, 148}},
        {13, QStringLiteral("B5 (JIS)"), {182, 257}},   {34, QStringLiteral("B5 (ISO)"), {176, 250}},
        {1, QStringLiteral("Letter"), {215.9, 279.4}},  {5, QStringLiteral("Legal"), {215.9, 355.6}},
        {27, QStringLiteral("Koperta DL"), {110, 220}}, {28, QStringLiteral("Koperta C5"), {162, 229}},
        {31, QStringLiteral("Koperta C6"), {114, 162}}, {256, QStringLiteral("Własny rozmiar"), {}},
    };
    return papers;
}

QSizeF FrxPaperSize(int aCode)
{
    for (const TfrxPaper &paper : FrxStandardPapers())
        if (paper.Code == aCode)
            return paper.SizeMm;
    // The own-size entry, code 256, holds an invalid size, so looking it up is as empty as an
    // unknown code.
    return {};
}

TfrxPrintMode FrxPrintMode(const TfrxComponent &aReport)
{
    const QString mode = aReport.Prop(u"PrintOptions.PrintMode");
    if (mode == u"pmScale")
        return TfrxPrintMode::Scale;
    if (aReport.IntProp(u"PrintOptions.PrintOnSheet", 0) > 0)
        return TfrxPrintMode::OnSheet;
    return TfrxPrintMode::Default;
}

QSizeF FrxPrintSheet(const TfrxComponent &aReport)
{
    const QSizeF size = FrxPaperSize(aReport.IntProp(u"PrintOptions.PrintOnSheet", 9));
    return size.isEmpty() ? QSizeF(210, 297) : size;
}

TfrxSheetPlacement FrxPlaceOnSheet(QSizeF aPageMm, TfrxPrintMode aMode, QSizeF aSheetMm)
{
    TfrxSheetPlacement placement;
    // Negated comparisons also catch NaN, which a plain "<= 0" test would let through.
    if (!(aPageMm.width() > 0) || !(aPageMm.height() > 0))
        aPageMm = QSizeF(210, 297);
    if (aMode == TfrxPrintMode::Default || !(aSheetMm.width() > 0) || !(aSheetMm.height() > 0)) {
        placement.Sheet = aPageMm;
        return placement;
    }
    // The sheet turns with the page: a landscape page goes onto a landscape sheet.
    QSizeF sheet = aSheetMm;
    if ((aPageMm.width() > aPageMm.height()) != (sheet.width() > sheet.height()))
        sheet.transpose();
    placement.Sheet = sheet;
    if (aMode == TfrxPrintMode::OnSheet)
        return placement;
    // The tighter side decides. Legal (215.9 x 355.6) on A4 gives 0.973 across and 0.835 down, so
    // 0.835 is used; the page becomes 180.3 wide and is moved 14.8 to the right.
    const double scale = std::min({1.0, sheet.width() / aPageMm.width(), sheet.height() / aPageMm.height()});
    if (scale >= 1.0) {
        // A page that fits keeps its own paper: nothing to scale, nothing to move.
        placement.Sheet = aPageMm;
        return placement;
    }
    placement.Scale = scale;
    placement.Offset =
        QPointF((sheet.width() - aPageMm.width() * scale) / 2, (sheet.height() - aPageMm.height() * scale) / 2);
    return placement;
}
