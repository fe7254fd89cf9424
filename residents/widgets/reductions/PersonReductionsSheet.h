#pragma once

#include "residents/widgets/reductions/ReductionRowsArea.h"

#include <QWidget>

class TdmMain;
class TPerson;
class TframePersonReduction;

// The person editor's "Ulgi" sheet: a row for every reduction on offer that the person does not
// hold (ticked in advance when the assignment rules of parameter set 559 say the person
// qualifies) and a row for every entitlement the person has. Read back, the rows become the
// person's entitlements.
class TPersonReductionsSheet final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TPersonReductionsSheet)

public:
    explicit TPersonReductionsSheet(QWidget *aParent = nullptr);
    ~TPersonReductionsSheet() override;

    // The rows anew for aPerson, the sheet's painting held meanwhile; a reduction on offer that
    // the rows being replaced showed unticked is not ticked by the rules. Raises the loader's error
    // when parameter set 559 cannot be read (the old rows then stay); a failed read of the offered
    // reductions is shown by the data module and leaves only the person's own rows.
    void BuildReductionRows(const TPerson &aPerson, bool aReadOnly, TdmMain *aModule);
    // Each row of a reduction into the person's entitlement of that reduction (the first, also one
    // marked deleted): the period, the remark, deleted when unticked. A ticked row of a reduction
    // the person has no entitlement of becomes a new entitlement (id 0) at the end of the list; an
    // unticked one is not added, so nothing never stored is sent as deleted.
    void WriteReductionRows(TPerson &aPerson) const;
    void ScrollToTop() const;
    void FreeRows();

    // The rows in creation order: the offered reductions from the last up, then the person's own
    // from the last up.
    const QList<TframePersonReduction *> &ReductionFrameList() const { return fReductionFrameList; }

private:
    TframePersonReduction *AddRow();

    TReductionRowsArea fArea;
    QList<TframePersonReduction *> fReductionFrameList;
};
