#pragma once

#include "ui/wizard/TBaseWizardStep.h"

#include <QPageLayout>

class TBasePrintManager;
class TfrxReport;
class TfrxReportPage;
class TframePrintPreview;

// A design page's paper, orientation and margins as a page layout, and such a layout applied to
// every design page of a report (the paper in millimetres, as the report keeps it).
QPageLayout FrxPageLayout(const TfrxReportPage &aPage);
void ApplyFrxPageLayout(TfrxReport &aReport, const QPageLayout &aLayout);

// The caption of the preview step for N prepared pages of a report W millimetres wide: with the
// page count alone, "Rozmiar raportu A4." for A4 (portrait 210, landscape 297), how many per cent
// a wider page exceeds A4 by, and the page count alone for a narrower page, which prints at its
// own size; *aScaled tells whether the report must print scaled onto A4.
QString PrintPreviewStepCaption(int aPages, double aWidth, bool aLandscape, bool aOnlyPageCount, bool *aScaled);

// The one-step "Podgląd wydruku" wizard: shows a print manager's prepared pages, tells their number
// and whether the page is A4, and sets the print scaling.
class TframePrintPreviewWizardStep1 : public TframeBaseWizardStep
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintPreviewWizardStep1)

public:
    explicit TframePrintPreviewWizardStep1(QWidget *aParent = nullptr);
    ~TframePrintPreviewWizardStep1() override;

    // 0 the print manager (an object reference), 1 CanPrint, 2 (when given) the page setup button
    // shown (only over a report of design pages, which it prepares again with the settings
    // chosen), 3 (when given) the page count only, 4 (when given) the step's caption line shown.
    void InitializeDatabaseItem(const TVariantArray &aParams) override;

    TframePrintPreview *FramePrintPreview() const { return FFramePrintPreview; }

private:
    TBasePrintManager *FReport = nullptr;
    TframePrintPreview *FFramePrintPreview = nullptr;
};
