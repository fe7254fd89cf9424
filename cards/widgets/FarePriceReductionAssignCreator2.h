#pragma once

// The third step of the reduction assignment wizard ("Podsumowanie"): what the next step will do,
// rebuilt from the earlier steps on every entry.
#include "cards/widgets/Creator_BaseFrame.h"

class QPlainTextEdit;
class TframePersonReduction;

// The ticked rows of the reductions' step in the order they are shown (its list runs the other way).
QList<TframePersonReduction *> TickedReductionRows(const TframeBaseCreator &aStep);

class TframeFarePriceReductionAssignCreator2 : public TframeBaseCreator
{
    Q_DISABLE_COPY(TframeFarePriceReductionAssignCreator2)

public:
    explicit TframeFarePriceReductionAssignCreator2(QWidget *AOwner = nullptr);
    ~TframeFarePriceReductionAssignCreator2() override;

    void Prepare(TdmMain *AdmMain) override;
    bool Validate() override { return true; }
    QString ErrorMessage() override { return QString(); }
    TCreatorStepReturns Returns() override { return {}; }

    QString Summary() const;

private:
    QPlainTextEdit *mSummary = nullptr;
};
