#pragma once

#include "ui/editors/BaseEditorFrame.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TPersonReduction;

// What a reduction row is told beside its entitlement.
struct TPersonReductionRowOptions
{
    // The resident holds the reduction: an entitlement not stored yet starts ticked. A stored one
    // starts ticked whatever this says, unless it is marked deleted.
    bool Held = false;
};

// One line of a list of reductions: a "use" box in front of the reduction's name, the period and
// the remark. Ticked, the line is the resident's entitlement; unticked, a stored entitlement is
// marked deleted when the line is read back. The row owns the entitlement it shows: a host hands
// it a fresh object or a copy (a raw item given to PrepareInterface is copied). Hosts place rows
// one above the other in a scroll area (aligned to the top, each with a unique object name) and
// read each back with GetValuesFromInterface into the resident's entitlement of the same
// reduction, or into a new one they keep when IfUse.
class TframePersonReduction final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePersonReduction)

public:
    static constexpr int RowHeight = 23;

    explicit TframePersonReduction(QWidget *aParent = nullptr);
    ~TframePersonReduction() override;

    const TPersonReductionRowOptions &Options() const { return FOptions; }
    void SetOptions(const TPersonReductionRowOptions &aOptions) { FOptions = aOptions; }
    // Takes aReduction over and prepares the row with it.
    void PrepareReduction(std::unique_ptr<TPersonReduction> aReduction, bool AReadOnly,
                          const TPersonReductionRowOptions &aOptions);

    TPersonReduction *Reduction() const { return fReduction.get(); }
    // The reduction shown; 0 without one.
    int Reduction_ID() const;
    // Ticked, or an entitlement already stored (its untick is a deletion to send).
    bool IfUse() const;
    // The use box alone.
    bool Ticked() const;

    void Clear() override;
    // Into the row's entitlement: the period, the remark, Deleted when unticked, and the Id of
    // DatabaseItem; then DatabaseItem takes the entitlement's values.
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    bool Validate() override { return true; }

    // After the use box was ticked or unticked (by the user or by the preparation, then with no
    // sender).
    std::function<void(QObject *Sender)> OnUseClick;

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;
    void mouseDoubleClickEvent(QMouseEvent *aEvent) override;

private:
    void cbUseClick(QObject *Sender);
    void FrameDblClick() {}

    QCheckBox *cbUse;
    QWidget *pMain;
    QLabel *lRedName;
    TDateTimePicker *dtStartDate;
    TDateTimePicker *dtEndtDate;
    QLineEdit *edDesc;
    QLabel *lRedType;
    std::unique_ptr<TPersonReduction> fReduction;
    TPersonReductionRowOptions FOptions;
};
