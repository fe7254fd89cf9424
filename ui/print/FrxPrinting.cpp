#include "ui/print/FrxPrinting.h"

#include "platform/report/FrxRenderer.h"

#include <QPageLayout>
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

bool PrintFrxPages(const TfrxPreparedReport &aPages, QPrinter &aPrinter)
{
    const TfrxRenderer renderer(aPages);
    const bool scaled = Scaled(aPages);
    if (scaled)
        aPrinter.setPageSize(QPageSize(QPageSize::A4));
    aPrinter.setFullPage(true);
    QPainter painter;
    for (int i = 0; i < renderer.PageCount(); ++i) {
        const QSizeF paper = renderer.PaperSize(i);
        if (!scaled) {
            const bool landscape = renderer.Landscape(i) || paper.width() > paper.height();
            const QSizeF portrait = landscape ? paper.transposed() : paper;
            aPrinter.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                               landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                               QMarginsF(0, 0, 0, 0)));
        }
        if (i == 0) {
            if (!painter.begin(&aPrinter))
                return false;
        } else if (!aPrinter.newPage()) {
            return false;
        }
        painter.resetTransform();
        double scale = aPrinter.resolution() / 96.0;
        if (scaled) {
            const QSizeF target = aPrinter.pageLayout().fullRect(QPageLayout::Millimeter).size();
            scale *= std::min(target.width() / paper.width(), target.height() / paper.height());
        }
        painter.scale(scale, scale);
        renderer.RenderPage(i, painter, true);
    }
    if (painter.isActive())
        painter.end();
    return renderer.PageCount() > 0;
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
