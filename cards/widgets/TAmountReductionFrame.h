#pragma once

#include "cards/widgets/TFarePriceReductionEditorFrame.h"

#include <QList>
#include <QPair>

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class TCustomFarePriceReductionHistory;

// An amount reduction: its type (one-off or periodic), group, number and name, texts and the
// office of its last version. A number that carries a name gives the reduction that name, which
// then cannot be typed over. Versions, percentage and rounding are not edited here.
class TframeAmountReduction : public TframeFarePriceReduction
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeAmountReduction)

public:
    explicit TframeAmountReduction(QWidget *aParent = nullptr);
    ~TframeAmountReduction() override;

    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override;

    void cboxGroupChange() override;
    void cboxNumberChange() override;
    void rgAmountTypeClick();
    // 1 and -1 one-off, 2 and -3 periodic; the group list keeps the groups of that kind.
    void SelectAmountType(int aKind);

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;

private:
    void ApplyNameRule();
    TCustomFarePriceReductionHistory *LastVersion() const;

    QGroupBox *rgAmountType;
    QButtonGroup *fAmountTypes;
    QRadioButton *rbOneOff;
    QRadioButton *rbPeriodic;
    // The free numbers as delivered, in the number list's order.
    QList<QString> FFreeNumbersList;
    // The office entry chosen when the frame was prepared.
    int fPreparedGovIndex = -1;
};
