#pragma once

// Lays a list's printout out on landscape A4 pages and paints it with QPainter onto any paged
// device: the preview's printer, a real printer or a PDF file. The grid and the tree lists share
// it. Sizes are in report units of 1/96 inch.
//
// A table wider than the page continues on further pages (all columns of a block of rows come
// one after another); the title and the filter text head the first page, every page repeats the
// column titles and ends with its number.
#include "ui/export/TableReport.h"

#include <QFont>
#include <QList>
#include <QSizeF>

class QPagedPaintDevice;
class QPainter;

class TTableRenderer
{
public:
    explicit TTableRenderer(TTableReport aReport);

    // "Zmieść na A4": the page grows to the width of the whole table (its height in A4
    // proportion) and is scaled down onto the A4 sheet, so every column fits one page.
    void SetFitToWidth(bool aFit);
    bool FitToWidth() const { return FFitToWidth; }

    int PageCount() const { return static_cast<int>(FPages.size()); }
    QSizeF PageSize() const { return FPageSize; }

    // Makes aDevice an A4 landscape sheet without margins (the pages keep their own).
    static void PrepareDevice(QPagedPaintDevice &aDevice);
    // Paints every page, each scaled to aDevice's page; false when the device cannot be painted on.
    bool Paint(QPagedPaintDevice &aDevice) const;

private:
    struct TPage
    {
        int FirstRow = 0;
        int EndRow = 0;
        int FirstColumn = 0;
        int EndColumn = 0;
        bool Title = false;
    };

    void Measure();
    void Paginate();
    QList<std::pair<int, int>> ColumnBands(qreal aWidth) const;
    void PaintPage(QPainter &aPainter, const TPage &aPage, int aNumber) const;
    void PaintRow(QPainter &aPainter, const QList<TReportCell> &aCells, const TPage &aPage, qreal aTop,
                  qreal aHeight) const;

    TTableReport FReport;
    bool FFitToWidth = false;
    QFont FFont;
    QFont FBoldFont;
    QFont FTitleFont;
    QList<qreal> FColumnWidths; // the numbering column first
    QList<qreal> FRowHeights;
    qreal FHeaderHeight = 0;
    qreal FTitleHeight = 0;
    qreal FFilterHeight = 0;
    QSizeF FPageSize;
    QList<TPage> FPages;
};
