#include "ui/print/FrxPrinting.h"

#include "platform/report/FrxRenderer.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

bool Scaled(const TfrxPreparedReport &aPages)
{
    const TfrxReport *report = aPages.Report();
    return report && report->Prop(u"PrintOptions.PrintMode") == u"pmScale";
}

} // namespace

bool PaintFrxPages(const TfrxPreparedReport &aPages, QPagedPaintDevice &aDevice, int aResolution, bool aFitOnA4)
{
    const TfrxRenderer renderer(aPages);
    if (aFitOnA4)
        aDevice.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    for (int i = 0; i < renderer.PageCount(); ++i) {
        const QSizeF paper = renderer.PaperSize(i);
        if (!aFitOnA4) {
            const bool landscape = renderer.Landscape(i) || paper.width() > paper.height();
            const QSizeF portrait = landscape ? paper.transposed() : paper;
            // A printer that lists the paper only as it lies (a card printer's card, wider than high)
            // takes it so, not turned: without it the page would go out on the printer's last paper.
            if (!aDevice.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                                   landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                                   QMarginsF(0, 0, 0, 0))) &&
                landscape)
                aDevice.setPageLayout(QPageLayout(QPageSize(portrait.transposed(), QPageSize::Millimeter),
                                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        }
        if (i == 0) {
            if (!painter.begin(&aDevice))
                return false;
        } else if (!aDevice.newPage()) {
            painter.end();
            return false;
        }
        painter.resetTransform();
        // Layouts are drawn in pixels of 96 to the inch.
        double scale = aResolution / 96.0;
        if (aFitOnA4) {
            const QSizeF target = aDevice.pageLayout().fullRect(QPageLayout::Millimeter).size();
            scale *= std::min(target.width() / paper.width(), target.height() / paper.height());
        }
        painter.scale(scale, scale);
        renderer.RenderPage(i, painter, true);
    }
    // The job counts as printed only when the device took it whole.
    return painter.isActive() && painter.end();
}

bool PrintFrxPages(const TfrxPreparedReport &aPages, QPrinter &aPrinter)
{
    aPrinter.setFullPage(true);
    return PaintFrxPages(aPages, aPrinter, aPrinter.resolution(), Scaled(aPages));
}

bool PrintFrxPagesWithDialog(const TfrxPreparedReport &aPages, QWidget *aParent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, aParent);
    dialog.setWindowTitle(QStringLiteral("Drukuj"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintFrxPages(aPages, printer);
}
