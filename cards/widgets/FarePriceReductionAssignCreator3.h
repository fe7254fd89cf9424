#pragma once

// The last step of the reduction assignment wizard ("Zapis do bazy"): entering it sends one change
// per ticked reduction and lists the server's answers. Only Finish is offered from here.
#include "cards/widgets/Creator_BaseFrame.h"

class QTreeWidget;

class TframeFarePriceReductionAssignCreator3 : public TframeBaseCreator
{
    Q_DISABLE_COPY(TframeFarePriceReductionAssignCreator3)

public:
    explicit TframeFarePriceReductionAssignCreator3(QWidget *AOwner = nullptr);
    ~TframeFarePriceReductionAssignCreator3() override;

    // Runs once: marks itself prepared first.
    void Prepare(TdmMain *AdmMain) override;
    bool Validate() override { return true; }
    QString ErrorMessage() override { return QString(); }
    TCreatorStepReturns Returns() override { return {}; }

    QTreeWidget *ResultList() const { return lvResult; }

private:
    QTreeWidget *lvResult = nullptr;
};
