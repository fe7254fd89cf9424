#pragma once

#include <QScrollArea>

class TfrxPreparedReport;
class TfrxRenderer;

// Prepared pages on screen, one under the other, drawn by the report renderer at the zoom asked
// (or fitted to the page width or the whole page). Only the pages in view are drawn.
class TfrxPreview : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrxPreview)

public:
    enum class TZoomMode
    {
        Zoom,
        PageWidth,
        WholePage,
    };

    explicit TfrxPreview(QWidget *aParent = nullptr);
    ~TfrxPreview() override;

    // Not owned; null shows nothing.
    void SetPages(const TfrxPreparedReport *aPages);
    const TfrxPreparedReport *Pages() const { return FPages; }
    int PageCount() const;

    double Zoom() const { return FZoom; }
    void SetZoom(double aZoom);
    TZoomMode ZoomMode() const { return FZoomMode; }
    void SetZoomMode(TZoomMode aMode);

    // Pages count from 1.
    int PageNo() const { return FPageNo; }
    void SetPageNo(int aPageNo);
    void First() { SetPageNo(1); }
    void Prior() { SetPageNo(FPageNo - 1); }
    void Next() { SetPageNo(FPageNo + 1); }
    void Last() { SetPageNo(PageCount()); }
    // The next page (from the current one on) with an object whose text holds aText (case
    // ignored); it becomes the current page. False when there is none.
    bool Find(const QString &aText);

signals:
    void PageChanged(int aPageNo);
    void Clicked();

protected:
    void resizeEvent(QResizeEvent *aEvent) override;
    bool eventFilter(QObject *aObject, QEvent *aEvent) override;

private:
    class TCanvas;
    friend class TCanvas;
    void Relayout();
    QRectF PageRect(int aIndex) const;
    void UpdatePageFromScroll();

    const TfrxPreparedReport *FPages = nullptr;
    std::unique_ptr<TfrxRenderer> FRenderer;
    TCanvas *FCanvas = nullptr;
    double FZoom = 1;
    TZoomMode FZoomMode = TZoomMode::Zoom;
    int FPageNo = 1;
    std::vector<double> FTops;
    bool FScrolling = false;
};
