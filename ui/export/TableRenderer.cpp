/*
 * Lays out a table report on A4 landscape pages and paints them on any paged device. Measure finds
 * column widths and row heights from the texts, Paginate cuts the table into blocks of rows and
 * bands of columns, and Paint draws the resulting pages. All sizes are kept in device-independent
 * units and scaled while painting, so screen, printer and PDF break the pages alike. Measure must
 * run before Paginate, which reads its sizes; painting changes neither.
 */
#include "ui/export/TableRenderer.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// About 3.78 units to the millimetre, which makes the landscape sheet about 1122.5 by 793.7 units
// and the margin 37.8.
constexpr qreal UnitsPerMm = 96.0 / 25.4;
constexpr qreal A4Width = 297 * UnitsPerMm;
constexpr qreal A4Height = 210 * UnitsPerMm;
constexpr qreal Margin = 10 * UnitsPerMm;
// A column never grows wider than this; longer texts wrap inside it.
constexpr qreal MaxColumnWidth = 240;
constexpr qreal Padding = 3;
constexpr qreal TitleGap = 8;
constexpr int TextFlags = Qt::TextWordWrap | Qt::AlignTop;

QFont ReportFont(int aPixelSize, bool aBold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(aPixelSize);
    font.setBold(aBold);
    // Measured on the screen, painted at printer resolution: unhinted glyphs keep one width.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// horizontalAdvance would run the lines of a text together, so a text with line breaks is measured
// in a huge rectangle without wrapping, which yields its widest line.
qreal NaturalWidth(const QFontMetricsF &aMetrics, const QString &aText)
{
    if (!aText.contains(u'\n'))
        return aMetrics.horizontalAdvance(aText);
    return aMetrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignTop, aText).width();
}

// A single line that fits skips the slower wrapped measurement. An empty text still counts as one
// line high.
qreal TextHeight(const QFontMetricsF &aMetrics, const QString &aText, qreal aWidth)
{
    if (!aText.contains(u'\n') && aMetrics.horizontalAdvance(aText) <= aWidth)
        return aMetrics.height();
    return std::max(aMetrics.height(), aMetrics.boundingRect(QRectF(0, 0, aWidth, 1e6), TextFlags, aText).height());
}

} // namespace

TTableRenderer::TTableRenderer(TTableReport aReport)
    : FReport(std::move(aReport)), FFont(ReportFont(12, false)), FBoldFont(ReportFont(12, true)),
      FTitleFont(ReportFont(18, true))
{
    Measure();
    Paginate();
}

// Only the pagination is redone, because the column widths and row heights do not depend on the
// page size.
void TTableRenderer::SetFitToWidth(bool aFit)
{
    FFitToWidth = aFit;
    Paginate();
}

void TTableRenderer::PrepareDevice(QPagedPaintDevice &aDevice)
{
    // The margins are zero because the renderer keeps its own; the device's width and height then
    // cover the whole sheet.
    aDevice.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
}

void TTableRenderer::Measure()
{
    const QFontMetricsF metrics(FFont);
    const QFontMetricsF bold(FBoldFont);
    const qsizetype columns = FReport.Headers.size();
    FColumnWidths.fill(0, columns);
    for (qsizetype c = 0; c < columns; ++c)
        FColumnWidths[c] = NaturalWidth(bold, FReport.Headers.at(c));
    // Rows may be shorter than the header, and cells beyond the last header are ignored.
    for (const QList<TReportCell> &row : FReport.Rows)
        for (qsizetype c = 0; c < columns && c < row.size(); ++c)
            FColumnWidths[c] = std::max(FColumnWidths[c], NaturalWidth(metrics, row.at(c).Text));
    // The rounding and the extra unit keep a text from wrapping in a column measured for it. A
    // text 50.3 wide gives 51 + 1 + 6 = 58; one 500 wide is cut to 234 + 6 = 240 and wraps.
    for (qreal &width : FColumnWidths)
        width = std::min(std::ceil(width) + 1, MaxColumnWidth - 2 * Padding) + 2 * Padding;

    // Heights come after the widths, since the final width decides how many lines a text wraps
    // into.
    FHeaderHeight = 0;
    for (qsizetype c = 0; c < columns; ++c)
        FHeaderHeight =
            std::max(FHeaderHeight, TextHeight(bold, FReport.Headers.at(c), FColumnWidths.at(c) - 2 * Padding));
    FHeaderHeight += 2 * Padding;
    FRowHeights.clear();
    FRowHeights.reserve(FReport.Rows.size());
    for (const QList<TReportCell> &row : FReport.Rows) {
        qreal height = metrics.height();
        for (qsizetype c = 0; c < columns && c < row.size(); ++c)
            height = std::max(height, TextHeight(metrics, row.at(c).Text, FColumnWidths.at(c) - 2 * Padding));
        FRowHeights.append(height + 2 * Padding);
    }
    FTitleHeight = QFontMetricsF(FTitleFont).height();
}

// Fills bands from the left. With 1046.9 units of content width, five columns of 240 give {0,4}
// and {4,5}: four take 960 and the fifth would make 1200. The end index is exclusive, and a table
// without columns gives one empty band.
QList<std::pair<int, int>> TTableRenderer::ColumnBands(qreal aWidth) const
{
    QList<std::pair<int, int>> bands;
    int first = 0;
    qreal used = 0;
    for (int c = 0; c < FColumnWidths.size(); ++c) {
        // c > first lets a column wider than the page have a band of its own instead of producing
        // an empty one.
        if (c > first && used + FColumnWidths.at(c) > aWidth) {
            bands.append({first, c});
            first = c;
            used = 0;
        }
        used += FColumnWidths.at(c);
    }
    bands.append({first, static_cast<int>(FColumnWidths.size())});
    return bands;
}

void TTableRenderer::Paginate()
{
    qreal tableWidth = 0;
    for (const qreal width : FColumnWidths)
        tableWidth += width;
    FPageSize = QSizeF(A4Width, A4Height);
    if (FFitToWidth) {
        // Enlarges the page rather than shrinking the table: 2000 units of columns need a page
        // about 2076.6 wide and 1468.3 high, which Paint then scales down to the sheet. The extra
        // unit absorbs rounding, so the columns stay in one band. A table that already fits keeps
        // the normal page.
        const qreal width = std::max(A4Width, tableWidth + 2 * Margin + 1);
        FPageSize = QSizeF(width, width * A4Height / A4Width);
    }
    const qreal contentWidth = FPageSize.width() - 2 * Margin;
    FFilterHeight =
        FReport.FilterText.isEmpty() ? 0 : TextHeight(QFontMetricsF(FFont), FReport.FilterText, contentWidth);
    const qreal footer = QFontMetricsF(FFont).height() + Padding;
    // The header row and the page number are repeated on each page, so their heights are taken off
    // every time.
    const qreal tableSpace = FPageSize.height() - 2 * Margin - footer - FHeaderHeight;
    const qreal titleSpace = FTitleHeight + FFilterHeight + TitleGap;

    // Blocks of rows: the first leaves room for the title on every page beside it, so that pages
    // laid side by side line up.
    QList<std::pair<int, int>> blocks;
    int first = 0;
    qreal used = 0;
    for (int r = 0; r < FRowHeights.size(); ++r) {
        const qreal space = blocks.isEmpty() ? tableSpace - titleSpace : tableSpace;
        // As with the columns, a row taller than the page still gets a block, so the loop always
        // moves on.
        if (r > first && used + FRowHeights.at(r) > space) {
            blocks.append({first, r});
            first = r;
            used = 0;
        }
        used += FRowHeights.at(r);
    }
    // Added even when there are no rows, so an empty report still prints one page with its title
    // and headers.
    blocks.append({first, static_cast<int>(FRowHeights.size())});

    FPages.clear();
    const QList<std::pair<int, int>> bands = ColumnBands(contentWidth);
    // The column bands of one block come before the next block: two blocks and two bands give
    // pages 1 and 2 for the upper rows, 3 and 4 for the lower.
    for (qsizetype b = 0; b < blocks.size(); ++b)
        for (const auto &[firstColumn, endColumn] : bands)
            FPages.append({blocks.at(b).first, blocks.at(b).second, firstColumn, endColumn, b == 0});
}

bool TTableRenderer::Paint(QPagedPaintDevice &aDevice) const
{
    QPainter painter;
    if (!painter.begin(&aDevice))
        return false;
    // Converts layout units to device pixels; a normal page on a 300 dpi A4 device gives about
    // 3.125. The smaller ratio keeps the whole page on the sheet without distortion.
    const qreal scale = std::min(aDevice.width() / FPageSize.width(), aDevice.height() / FPageSize.height());
    for (int i = 0; i < FPages.size(); ++i) {
        // The device starts on its first page, so a new one is requested only from the second page
        // on.
        if (i > 0 && !aDevice.newPage())
            return false;
        // Restored after each page, otherwise the scales would multiply from page to page.
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, FPages.at(i), i + 1);
        painter.restore();
    }
    return painter.end();
}

void TTableRenderer::PaintPage(QPainter &aPainter, const TPage &aPage, int aNumber) const
{
    const qreal contentWidth = FPageSize.width() - 2 * Margin;
    qreal top = Margin;
    if (aPage.Title) {
        // The title and filter text are written on page 1 alone; the other pages of the first
        // block just leave the same space, so their rows start at the same height.
        if (aNumber == 1) {
            aPainter.setFont(FTitleFont);
            aPainter.drawText(QRectF(Margin, top, contentWidth, FTitleHeight), Qt::AlignLeft | Qt::AlignTop,
                              FReport.Title);
            aPainter.setFont(FFont);
            aPainter.drawText(QRectF(Margin, top + FTitleHeight, contentWidth, FFilterHeight), TextFlags,
                              FReport.FilterText);
        }
        top += FTitleHeight + FFilterHeight + TitleGap;
    }

    // The headers become ordinary left-aligned cells, so PaintRow draws them with the same borders
    // and padding as the data.
    QList<TReportCell> header;
    for (const QString &title : FReport.Headers)
        header.append({title, false});
    aPainter.setFont(FBoldFont);
    PaintRow(aPainter, header, aPage, top, FHeaderHeight);
    top += FHeaderHeight;
    aPainter.setFont(FFont);
    for (int r = aPage.FirstRow; r < aPage.EndRow; ++r) {
        PaintRow(aPainter, FReport.Rows.at(r), aPage, top, FRowHeights.at(r));
        top += FRowHeights.at(r);
    }

    const qreal footer = QFontMetricsF(FFont).height();
    aPainter.drawText(QRectF(Margin, FPageSize.height() - Margin - footer, contentWidth, footer), Qt::AlignCenter,
                      QString::number(aNumber));
}

void TTableRenderer::PaintRow(QPainter &aPainter, const QList<TReportCell> &aCells, const TPage &aPage, qreal aTop,
                              qreal aHeight) const
{
    aPainter.setPen(QPen(Qt::black, 0.5));
    qreal left = Margin;
    for (int c = aPage.FirstColumn; c < aPage.EndColumn; ++c) {
        const QRectF cell(left, aTop, FColumnWidths.at(c), aHeight);
        aPainter.drawRect(cell);
        // A row with too few cells still gets its empty boxes, which keeps the grid complete.
        if (c < aCells.size()) {
            const TReportCell &value = aCells.at(c);
            aPainter.save();
            // Text that needs more room than was measured is cut at the cell's border; the restore
            // below lifts the clip before the next cell is drawn.
            aPainter.setClipRect(cell);
            aPainter.drawText(cell.adjusted(Padding, Padding, -Padding, -Padding),
                              TextFlags | (value.RightAligned ? Qt::AlignRight : Qt::AlignLeft), value.Text);
            aPainter.restore();
        }
        left += FColumnWidths.at(c);
    }
}
