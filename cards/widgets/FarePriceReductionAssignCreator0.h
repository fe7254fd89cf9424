#pragma once

// The first step of the reduction assignment wizard ("Ulgi"): one row per reduction on offer, each
// with its use box, period and remark; Next waits for a ticked row.
#include "cards/widgets/Creator_BaseFrame.h"
#include "residents/widgets/reductions/ReductionRowsArea.h"

#include <QList>

class TframePersonReduction;

class TframeFarePriceReductionAssignCreator0 : public TframeBaseCreator
{
    Q_DISABLE_COPY(TframeFarePriceReductionAssignCreator0)

public:
    explicit TframeFarePriceReductionAssignCreator0(QWidget *AOwner = nullptr);
    ~TframeFarePriceReductionAssignCreator0() override;

    // Built once per wizard run; later entries only scroll the rows to the top.
    void Prepare(TdmMain *AdmMain) override;
    // A row is ticked.
    bool Validate() override;
    QString ErrorMessage() override;
    // The row list (as an object reference) when a row is ticked, else 0.
    TCreatorStepReturns Returns() override;

    // The rows, last shown first (they are made from the last reduction up, each placed on top).
    const QList<TframePersonReduction *> &ReductionFrameList() const { return fReductionFrameList; }

    void ReductionUseClick(QObject *Sender);

private:
    bool AnyTicked() const;
    void ApplyButtons();

    bool fSelfPrepared = false;
    QList<TframePersonReduction *> fReductionFrameList;
    TReductionRowsArea fArea;
};
