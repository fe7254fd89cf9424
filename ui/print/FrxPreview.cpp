/*
 * Shows a prepared report as a scrollable column of pages with zoom, page navigation and text
 * search. Relayout is the centre: it works out the zoom, fills FTops with each page's top in
 * canvas pixels and sizes the canvas. Painting, SetPageNo and the scroll handler all rely on those
 * tops, so a change of pages, zoom or viewport size must go through Relayout. The current page
 * number is 1-based, while FTops and the renderer count from 0.
 */
#include "ui/print/FrxPreview.h"

#include "platform/report/FrxRenderer.h"
#include "platform/report/FrxUnits.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int Gap = 10;

} // namespace

// The widget inside the scroll area, as tall as all pages together. It holds no layout of its own
// and asks the preview for page rectangles, zoom and renderer at each paint.
class TfrxPreview::TCanvas : public QWidget
{
public:
    explicit TCanvas(TfrxPreview *aPreview) : QWidget(aPreview), FPreview(aPreview) {}

protected:
    void paintEvent(QPaintEvent *aEvent) override
    {
        QPainter painter(this);
        painter.fillRect(aEvent->rect(), QColor(0x80, 0x80, 0x80));
        if (!FPreview->FRenderer)
            return;
        for (int i = 0; i < FPreview->PageCount(); ++i) {
            const QRectF page = FPreview->PageRect(i);
            // Pages outside the area to be repainted are skipped, so scrolling a long report
            // renders just the pages that come into view.
            if (!page.intersects(aEvent->rect()))
                continue;
            painter.fillRect(page.translated(3, 3), QColor(0x50, 0x50, 0x50));
            painter.fillRect(page, Qt::white);
            painter.save();
            // The renderer draws from the page's own corner at zoom 1; the painter moves and
            // scales it. Save and restore keep this from adding up over the pages.
            painter.translate(page.topLeft());
            painter.scale(FPreview->FZoom, FPreview->FZoom);
            FPreview->FRenderer->RenderPage(i, painter, false);
            painter.restore();
        }
    }

    void mousePressEvent(QMouseEvent *aEvent) override
    {
        QWidget::mousePressEvent(aEvent);
        emit FPreview->Clicked();
    }

private:
    TfrxPreview *FPreview;
};

TfrxPreview::TfrxPreview(QWidget *aParent) : QScrollArea(aParent), FCanvas(new TCanvas(this))
{
    setObjectName(QStringLiteral("fpPrintPreview"));
    setWidget(FCanvas);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter);
    setBackgroundRole(QPalette::Dark);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdatePageFromScroll(); });
    FCanvas->installEventFilter(this);
}

TfrxPreview::~TfrxPreview() = default;

void TfrxPreview::SetPages(const TfrxPreparedReport *aPages)
{
    // The report is not owned: Find reads it through this pointer later, so it must stay alive
    // until other pages, or null, are set.
    FPages = aPages;
    FRenderer = aPages ? std::make_unique<TfrxRenderer>(*aPages) : nullptr;
    FPageNo = 1;
    Relayout();
    emit PageChanged(FPageNo);
}

int TfrxPreview::PageCount() const
{
    return FRenderer ? FRenderer->PageCount() : 0;
}

void TfrxPreview::SetZoom(double aZoom)
{
    // Leaves the fit modes, since Relayout would otherwise replace the given zoom at once.
    FZoomMode = TZoomMode::Zoom;
    FZoom = std::clamp(aZoom, 0.05, 20.0);
    Relayout();
}

void TfrxPreview::SetZoomMode(TZoomMode aMode)
{
    FZoomMode = aMode;
    Relayout();
}

void TfrxPreview::SetPageNo(int aPageNo)
{
    if (PageCount() == 0)
        return;
    FPageNo = std::clamp(aPageNo, 1, PageCount());
    // Moving the scroll bar calls UpdatePageFromScroll at once. The flag holds it off, as a short
    // last page may not reach the top and another page would be taken for the current one.
    FScrolling = true;
    verticalScrollBar()->setValue(static_cast<int>(FTops.at(FPageNo - 1)) - Gap);
    FScrolling = false;
    emit PageChanged(FPageNo);
}

bool TfrxPreview::Find(const QString &aText)
{
    if (!FPages || aText.isEmpty())
        return false;
    // Starts with the current page itself and does not wrap to the pages before it.
    for (int i = FPageNo - 1; i < PageCount(); ++i) {
        bool found = false;
        // Read only: the page's objects are let go after.
        const std::shared_ptr<const TfrxComponent> page = FPages->ReadPage(i);
        page->VisitEach([&](const TfrxComponent &object) {
            // Each object overwrites found, so the visit has to end at the first hit; hence the
            // answer !found.
            found = FPages->ObjectText(object).contains(aText, Qt::CaseInsensitive);
            return !found;
        });
        if (found) {
            SetPageNo(i + 1);
            return true;
        }
    }
    return false;
}

QRectF TfrxPreview::PageRect(int aIndex) const
{
    const QSizeF paper = FRenderer->PaperSize(aIndex) * FrxPixelsPerMm * FZoom;
    // Centred on the canvas, but never closer than Gap to the left edge.
    const double left = (FCanvas->width() - paper.width()) / 2;
    return QRectF(QPointF(std::max<double>(Gap, left), FTops.at(aIndex)), paper);
}

void TfrxPreview::Relayout()
{
    FTops.clear();
    if (!FRenderer || PageCount() == 0) {
        FCanvas->resize(viewport()->size());
        FCanvas->update();
        return;
    }
    const QSizeF first = FRenderer->PaperSize(0) * FrxPixelsPerMm;
    const QSize view = viewport()->size();
    // Both fit modes measure the first page only: a viewport 820 wide and a page 800 wide give
    // (820 - 20) / 800 = 1. The lower bound keeps the zoom positive in a viewport narrower than
    // the gaps.
    if (FZoomMode == TZoomMode::PageWidth)
        FZoom = std::max(0.05, (view.width() - 2.0 * Gap) / first.width());
    else if (FZoomMode == TZoomMode::WholePage)
        FZoom = std::max(
            0.05, std::min((view.width() - 2.0 * Gap) / first.width(), (view.height() - 2.0 * Gap) / first.height()));
    double top = Gap;
    double width = 0;
    // Two pages 1000 high at zoom 1 get the tops 10 and 1020, and the canvas becomes 2030 high.
    for (int i = 0; i < PageCount(); ++i) {
        const QSizeF paper = FRenderer->PaperSize(i) * FrxPixelsPerMm * FZoom;
        FTops.push_back(top);
        top += paper.height() + Gap;
        width = std::max(width, paper.width());
    }
    // FTops is complete by now, which matters because resizing can move the scroll bar and so run
    // UpdatePageFromScroll.
    FCanvas->resize(std::max(view.width(), static_cast<int>(width) + 2 * Gap), static_cast<int>(top));
    FCanvas->update();
}

void TfrxPreview::UpdatePageFromScroll()
{
    if (FScrolling || FTops.empty())
        return;
    // A page becomes current once its top passes a third of the way down the view: 600 high and
    // scrolled to 850, y is 1050, so a page with its top at 1020 counts.
    const double y = verticalScrollBar()->value() + viewport()->height() / 3.0;
    int page = 1;
    for (size_t i = 0; i < FTops.size(); ++i)
        if (FTops[i] <= y)
            page = static_cast<int>(i) + 1;
    if (page != FPageNo) {
        FPageNo = page;
        emit PageChanged(FPageNo);
    }
}

void TfrxPreview::resizeEvent(QResizeEvent *aEvent)
{
    QScrollArea::resizeEvent(aEvent);
    // The fit modes depend on the viewport, so their zoom is worked out anew; a fixed zoom stays
    // and the pages are centred again.
    Relayout();
}

bool TfrxPreview::eventFilter(QObject *aObject, QEvent *aEvent)
{
    return QScrollArea::eventFilter(aObject, aEvent);
}
