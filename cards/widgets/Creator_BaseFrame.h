#pragma once

// The base of every step of a creator (a multi-step wizard in an editor window, Creator_CreatorFrame.h).
// A step prepares itself when it is shown (until it marks itself prepared), is validated before
// Next (a failed check shows its ErrorMessage under the step), and publishes its results as
// "returns" that later steps read by step number: positional values and named entries
// ("name=value", names compared without regard to case, values read back up to 255 characters).
#include "platform/datetime/DateTime.h"
#include "platform/variant/Variant.h"

#include <QFrame>

#include <functional>

class TDatabaseItem;
class TdmMain;
class TfrmBaseEditor;
class TframeCreator;
class TMyJvWizardInteriorPage;

using TCreatorStepReturns = TVariantArray;

// The wizard's buttons, as a set of flags.
enum TCreatorButton
{
    cbStart = 0x01,  // "Pierwszy krok"
    cbLast = 0x02,   // "Ostatni krok"
    cbBack = 0x04,   // "< Poprzedni"
    cbNext = 0x08,   // "Następny >"
    cbFinish = 0x10, // "Zakończ"
    cbCancel = 0x20, // "Anuluj"
    cbHelp = 0x40,   // "Pomoc"
    cbAll = 0x7F,
};
using TCreatorButtonSet = int;

using TCreatorNotifyEvent = std::function<void(QObject *Sender)>;
using TCreatorPageClickEvent = std::function<void(QObject *Sender, bool &Stop)>;

class TframeBaseCreator : public QFrame
{
    Q_DISABLE_COPY(TframeBaseCreator)

public:
    explicit TframeBaseCreator(QWidget *AOwner = nullptr);
    ~TframeBaseCreator() override;

    TCreatorNotifyEvent OnExitPage;
    TCreatorNotifyEvent OnPage;
    TCreatorPageClickEvent OnBeforeNextButtonClick;

    bool Prepared() const { return fPrepared; }
    void SetPrepared(bool aValue) { fPrepared = aValue; }
    QString Title() const { return fTitle; }
    QString Subtitle() const { return fSubTitle; }
    TCreatorButtonSet EnabledButtons() const { return fEnabledButtons; }
    void SetEnabledButtons(TCreatorButtonSet aValue) { fEnabledButtons = aValue; }
    TCreatorButtonSet VisibleButtons() const { return fVisibleButtons; }
    void SetVisibleButtons(TCreatorButtonSet aValue) { fVisibleButtons = aValue; }
    virtual bool AnyChanged() const { return FAnyChanged; }

    // The host creator's item; nullptr outside a creator.
    TDatabaseItem *DatabaseItem() const;
    // The data module given to Prepare, else the item's, else none.
    TdmMain *dmMain() const;

    // What every step provides.
    virtual void Prepare(TdmMain *AdmMain) = 0;
    virtual bool Validate() = 0;
    virtual QString ErrorMessage() = 0;
    virtual TCreatorStepReturns Returns() = 0;
    // Asked when the window that hosts the creator is about to close.
    virtual bool BeforeClose() { return true; }
    virtual void Clear() {}

    // ---- the steps around this one ----
    QList<TMyJvWizardInteriorPage *> Steps() const;
    TMyJvWizardInteriorPage *ThisStep() const;
    TframeBaseCreator *Page(int APageNum) const;
    TframeBaseCreator *NextPage() const;
    // The wizard skips a disabled step.
    void StepEnabled(int AStepNum, bool AEnabled);
    void GoToNextStep();
    void HideErrors();

    // ---- this step's returns ----
    void ClearReturns() { fReturns.clear(); }
    int ReturnCount() const { return static_cast<int>(fReturns.size()); }
    // Grows the returns to AIndex + 1 when needed, then stores.
    void SetReturn(int AIndex, const Variant &AReturnValue);
    void AddReturn(const Variant &AReturnValue);
    // Named entries: the first entry named so (case ignored) gets the new value, else one is added.
    void SetReturn(const QString &AReturnName, const QString &AReturnValue);
    void SetReturn(const QString &AReturnName, const Variant &AReturnValue);
    void SetReturnObj(const QString &AReturnName, const void *AReturnObject);
    // The value of the first entry named so, at most 255 characters; Unassigned when none.
    Variant Return(const QString &AReturnName) const;
    // Returns := [AID], or [the creator item's Id] when AID < 0.
    void ReturnDatabaseItemID(int AID);
    void FinishReturnObj(const void *AReturnObject);
    // What this step stored, without computing its Returns.
    const TCreatorStepReturns &StoredReturns() const { return fReturns; }

    // ---- another step's returns ----
    // Element AReturnNum of that step's Returns (computed now); Unassigned when out of range.
    Variant PageReturn(int APageNum, int AReturnNum) const;
    int IntPageReturn(int APageNum, int AReturnNum) const;
    // The named entry that step stored (its Returns is not called).
    Variant PageReturn(int APageNum, const QString &AReturnName) const;
    bool BoolPageReturn(int APageNum, const QString &AReturnName) const;
    int IntPageReturn(int APageNum, const QString &AReturnName) const;
    QString StrPageReturn(int APageNum, const QString &AReturnName) const;
    TDateTime DateTimePageReturn(int APageNum, const QString &AReturnName) const;

    // ---- called by the step's page ----
    void DoPage();
    void DoExitPage();

    static TframeCreator *FindCreator(const QWidget *aWidget);
    static TfrmBaseEditor *FindEditorForm(const QWidget *aWidget);

protected:
    QString fTitle;
    QString fSubTitle;
    TCreatorStepReturns fReturns;
    bool FAnyChanged = false;

private:
    TdmMain *fdmMain = nullptr;
    bool fPrepared = false;
    TCreatorButtonSet fEnabledButtons = cbAll;
    TCreatorButtonSet fVisibleButtons = 0;

    friend class TMyJvWizardInteriorPage;
};

// Makes a step on its page.
using TCreatorStepClass = std::function<TframeBaseCreator *(QWidget *aPage)>;

template <class TStep> TCreatorStepClass CreatorStepClass()
{
    return [](QWidget *aPage) -> TframeBaseCreator * { return new TStep(aPage); };
}
