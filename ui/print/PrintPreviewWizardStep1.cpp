#include "ui/print/PrintPreviewWizardStep1.h"

#include "core/print/BasePrintManager.h"
#include "platform/report/FrxRenderer.h"
#include "ui/print/FrxPreview.h"
#include "ui/print/PrintPreviewFrame.h"
#include "ui/wizard/BaseWizard.h"

#include "platform/report/FrxObjects.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

QString PrintPreviewStepCaption(int aPages, double aWidth, bool aLandscape, bool aOnlyPageCount, bool *aScaled)
{
    const QString start = QStringLiteral("Podgląd wydruku (stron ") + QString::number(aPages) + QStringLiteral(").");
    if (aScaled)
        *aScaled = false;
    if (aOnlyPageCount)
        return start;
    const double base = aLandscape ? 297 : 210;
    if (aWidth == base)
        return start + QStringLiteral(" Rozmiar raportu A4.");
    // A page narrower than A4 prints at its own size: nothing exceeds A4, nothing is scaled.
    if (aWidth < base)
        return start;
    if (aScaled)
        *aScaled = true;
    // Halves round to even, as the platform's Round does.
    const long percent = std::lrint(aWidth / base * 100 - 100) + 1;
    return start + QStringLiteral(" Rozmiar raportu ") + QStringLiteral("przekracza A4 o ") + QString::number(percent) +
           QStringLiteral(" %.");
}

TframePrintPreviewWizardStep1::TframePrintPreviewWizardStep1(QWidget *aParent)
    : TframeBaseWizardStep(aParent), FFramePrintPreview(new TframePrintPreview(this))
{
    setObjectName(QStringLiteral("framePrintPreviewWizardStep1"));
    StepCaption = QStringLiteral("Podgląd wydruku");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFramePrintPreview);
}

TframePrintPreviewWizardStep1::~TframePrintPreviewWizardStep1() = default;

void TframePrintPreviewWizardStep1::InitializeDatabaseItem(const TVariantArray &aParams)
{
    FReport = aParams.empty() ? nullptr : dynamic_cast<TBasePrintManager *>(aParams[0].AsObject());
    FFramePrintPreview->SetCanPrint(aParams.size() > 1 && aParams[1].AsBoolean());
    // The page setup changes the report's design pages and prepares it again: there is none to
    // change over pages loaded as they were prepared.
    const bool pageSetup =
        aParams.size() > 2 && aParams[2].AsBoolean() && FReport && !FReport->Report().DesignPages().empty();
    FFramePrintPreview->PageSettingsB->setVisible(pageSetup);
    FFramePrintPreview->SetPageSetupHandler(pageSetup ? TframePrintPreview::TPageSetupHandler([this]() {
        const std::vector<TfrxReportPage *> design = FReport->Report().DesignPages();
        if (design.empty())
            return;
        QPrinter printer;
        printer.setPageLayout(FrxPageLayout(*design.front()));
        QPageSetupDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        ApplyFrxPageLayout(FReport->Report(), printer.pageLayout());
        FReport->PrepareReport();
        FFramePrintPreview->SetPages(FReport->PreparedPages());
    })
                                                      : TframePrintPreview::TPageSetupHandler());
    const bool onlyPageCount = aParams.size() > 3 && aParams[3].AsBoolean();
    StepShowCaption = aParams.size() > 4 ? aParams[4].AsBoolean() : true;
    // A window of its own opens at most of the screen the clerk works on, so that a whole page reads
    // at once; it is kept within the screen and centred when placed.
    if (Wizard && !Wizard->MainFormDock) {
        const QWidget *active = QApplication::activeWindow();
        if (const QScreen *screen = active && active->screen() ? active->screen() : QGuiApplication::primaryScreen()) {
            const QSize available = screen->availableGeometry().size();
            Wizard->resize(available.width() * 85 / 100, available.height() * 90 / 100);
        }
    }
    if (!FReport)
        return;

    TfrxPreparedReport *pages = FReport->PreparedPages();
    FFramePrintPreview->Preview()->SetZoomMode(TfrxPreview::TZoomMode::WholePage);
    FFramePrintPreview->SetPages(pages);

    double width = 210;
    bool landscape = false;
    if (auto *page = dynamic_cast<TfrxReportPage *>(FReport->Report().FindObject(u"Page1"))) {
        width = std::round(page->PaperWidth());
        landscape = page->Landscape();
    } else if (pages && pages->PageCount() > 0) {
        const TfrxRenderer renderer(*pages);
        width = std::round(renderer.PaperSize(0).width());
        landscape = renderer.Landscape(0);
    }
    bool scaled = false;
    StepCaption = PrintPreviewStepCaption(pages ? pages->PageCount() : 0, width, landscape, onlyPageCount, &scaled);
    // The printer reads the print mode from the pages it prints, which carry a copy of the
    // report's options taken when they were prepared: both get it, so that a later preparation
    // keeps it too.
    for (TfrxReport *report : {&FReport->Report(), pages ? pages->Report() : nullptr}) {
        if (!report)
            continue;
        report->SetRawProp(QStringLiteral("PrintOptions.PrintMode"),
                           scaled ? QByteArrayLiteral("pmScale") : QByteArrayLiteral("pmDefault"));
        report->SetRawProp(QStringLiteral("PrintOptions.PrintOnSheet"),
                           scaled ? QByteArrayLiteral("9") : QByteArrayLiteral("0"));
    }

    // Drill-down groups would fold the pages: off everywhere when the first page has one.
    if (!pages || pages->PageCount() == 0)
        return;
    bool drillDown = false;
    pages->ReadPage(0)->VisitEach([&](const TfrxComponent &object) {
        const auto *band = dynamic_cast<const TfrxBand *>(pages->SourceObject(object));
        drillDown = band && band->BandType() == TfrxBandType::GroupHeader && band->BoolProp(u"DrillDown", false);
        return !drillDown;
    });
    if (drillDown)
        for (TfrxReportPage *source : pages->SourcePages())
            for (TfrxBand *band : source->Bands())
                if (band->BandType() == TfrxBandType::GroupHeader)
                    band->SetBoolProp(QStringLiteral("DrillDown"), false);
}

QPageLayout FrxPageLayout(const TfrxReportPage &aPage)
{
    // The report keeps the paper as it lies; the page layout its size upright and the orientation.
    const double width = aPage.PaperWidth();
    const double height = aPage.PaperHeight();
    const bool landscape = aPage.Landscape() || width > height;
    const QPageSize size(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(aPage.LeftMargin(), aPage.TopMargin(), aPage.RightMargin(), aPage.BottomMargin()),
                       QPageLayout::Millimeter);
}

void ApplyFrxPageLayout(TfrxReport &aReport, const QPageLayout &aLayout)
{
    const QRectF paper = aLayout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = aLayout.margins(QPageLayout::Millimeter);
    const bool landscape = aLayout.orientation() == QPageLayout::Landscape;
    for (TfrxReportPage *page : aReport.DesignPages()) {
        if (page->Landscape() != landscape)
            page->SetLandscape(landscape);
        page->SetPaperWidth(paper.width());
        page->SetPaperHeight(paper.height());
        page->SetFloatProp(QStringLiteral("LeftMargin"), margins.left());
        page->SetFloatProp(QStringLiteral("TopMargin"), margins.top());
        page->SetFloatProp(QStringLiteral("RightMargin"), margins.right());
        page->SetFloatProp(QStringLiteral("BottomMargin"), margins.bottom());
    }
}
