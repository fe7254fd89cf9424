#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class TfrxPreparedReport;
class TfrxPreview;

// The program's own preview of prepared pages: a reduced toolbar (print when allowed, save, find,
// zoom, page setup, page navigation) over the preview.
class TframePrintPreview : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintPreview)

public:
    // Sends the pages to a printer; without one the printer dialog is shown.
    using TPrintHandler = std::function<bool(const TfrxPreparedReport &aPages)>;

    explicit TframePrintPreview(QWidget *aParent = nullptr);
    ~TframePrintPreview() override;

    bool CanPrint() const { return FCanPrint; }
    void SetCanPrint(bool aValue);
    void SetPrintHandler(TPrintHandler aHandler) { FPrintHandler = std::move(aHandler); }
    // The page setup of the pages shown (their paper, orientation and margins, then shown again);
    // without one the page-setup button does nothing.
    using TPageSetupHandler = std::function<void()>;
    void SetPageSetupHandler(TPageSetupHandler aHandler) { FPageSetupHandler = std::move(aHandler); }
    TfrxPreview *Preview() const { return fpPrintPreview; }
    void SetPages(const TfrxPreparedReport *aPages);

    void PrintBClick();
    void SaveBClick();
    void FindBClick();
    void PageSettingsBClick();
    void FirstBClick();
    void PriorBClick();
    void NextBClick();
    void LastBClick();
    void ZoomCBClick();
    void ZoomPlusBClick();
    void ZoomMinusBClick();
    void PageEClick();
    void ExportMIClick(int aTag);

    QToolButton *PrintB = nullptr;
    QToolButton *OpenB = nullptr;
    QToolButton *SaveB = nullptr;
    QToolButton *ExportB = nullptr;
    QToolButton *PdfB = nullptr;
    QToolButton *EmailB = nullptr;
    QToolButton *FindB = nullptr;
    QToolButton *ZoomPlusB = nullptr;
    QComboBox *ZoomCB = nullptr;
    QToolButton *ZoomMinusB = nullptr;
    QToolButton *FullScreenBtn = nullptr;
    QToolButton *OutlineB = nullptr;
    QToolButton *ThumbB = nullptr;
    QToolButton *PageSettingsB = nullptr;
    QToolButton *DesignerB = nullptr;
    QToolButton *FirstB = nullptr;
    QToolButton *PriorB = nullptr;
    QLineEdit *PageE = nullptr;
    QToolButton *NextB = nullptr;
    QToolButton *LastB = nullptr;
    QMenu *ExportPopup = nullptr;
    TfrxPreview *fpPrintPreview = nullptr;

private:
    void ShowZoom();

    bool FCanPrint = false;
    TPrintHandler FPrintHandler;
    TPageSetupHandler FPageSetupHandler;
};
