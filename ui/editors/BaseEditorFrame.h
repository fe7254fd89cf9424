#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/variant/Variant.h"
#include "ui/widgets/ModalResult.h"

#include <QWidget>

#include <functional>

class QComboBox;
class TDatabaseItem;
class TDateTimePicker;
class TdmMain;
class TfrmBaseEditor;

enum TFrameEditorMode
{
    femInsert,
    femEdit,
    femProperties,
};

using TFrameNotifyEvent = std::function<void(QObject *Sender)>;
using TOnBeforeCloseEvent = std::function<void(QObject *Sender, TModalResult aModalResult, bool &AContinueClose)>;
using TEventDisableButtons = std::function<void(QObject *Sender, bool ADisable)>;

// The base of every editor frame: the contract between the editor window and the frame (prepare
// the controls from an item, validate, copy the values back) and routines that walk the frame's
// controls to clear them, make them read-only with the shared colours and mark required fields.
class TframeBaseEditor : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBaseEditor)

public:
    explicit TframeBaseEditor(QWidget *aParent = nullptr);
    ~TframeBaseEditor() override;

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool aValue) { FReadOnly = aValue; }
    bool NotReadOnly() const { return !FReadOnly; }
    TFrameEditorMode FrameEditorMode() const { return FFrameEditorMode; }
    void SetFrameEditorMode(TFrameEditorMode aValue) { FFrameEditorMode = aValue; }
    TDatabaseItem *DatabaseItem() const { return FDatabaseItem; }
    void SetDatabaseItem(TDatabaseItem *aValue) { FDatabaseItem = aValue; }
    TdmMain *dmMain() const { return FdmMain; }
    void SetdmMain(TdmMain *aValue) { FdmMain = aValue; }
    bool MultiInsert() const { return FMultiInsert; }
    void SetMultiInsert(bool aValue) { FMultiInsert = aValue; }

    // Whether the user changed one of the frame's controls since the last preparation (a
    // preparation fills the controls: that is no change). ModifiedChanged tells when it turns.
    bool Modified() const { return FModified; }
    void SetModified(bool aValue);

    bool OnlyPriceEdit = false;
    int ItemVisible = 0;

    TFrameNotifyEvent OnBeforePrepareInterface;
    TFrameNotifyEvent OnAfterPrepareInterface;
    TFrameNotifyEvent OnChanging;
    TFrameNotifyEvent OnCancelBtnActivate;
    TOnBeforeCloseEvent OnBeforeClose;
    TEventDisableButtons OnDisableButtons;

    // The nearest editor window among the frame's parents, or nullptr.
    TfrmBaseEditor *BaseEditorForm() const;

    virtual void LoadGridSettings() {}
    virtual void Clear() = 0;
    // OnBeforePrepareInterface, DoPrepareInterface, then OnAfterPrepareInterface even when the
    // preparation raised; afterwards the frame is not modified, and from the first preparation on
    // every editing control below the frame reports its changes through ControlChanged. A frame with options of its own
    // (a typed struct its SetOptions takes) reads non-empty AParams, the options' positional form that UserEdit and
    // UserInsert hand the editor window, into them first and refuses parameters it does not know; empty AParams keep
    // the options as they stand.
    virtual void PrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams);
    virtual void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) = 0;
    virtual bool Validate() = 0;
    // Empties the controls below aWinControl (the frame when nullptr).
    virtual void ClearEditorControls(QWidget *AWinControl = nullptr);
    virtual void DisableFormButtons(bool ADisable);

    // The frame's answer to closing: OnBeforeClose with 0 when the hosting window is read-only,
    // else that window's modal result (mrOk without a hosting window).
    bool BeforeClose();
    void SetCustomTitleButton(int aNo, int aImageIndex, const std::function<void()> &aOnClick, const QString &aHint);
    void Maximize();

    static void SelectDatabaseItemInComboBox(const TDatabaseItem *ADatabaseItem, QComboBox *AComboBox);
    static void SelectComboBoxItemById(QComboBox *AComboBox, int AId);
    // Line edits and text edits: text and maximum length; frames and labels: caption; spin boxes:
    // the value as an integer; other controls: nothing.
    void FillControl(QWidget *AControl, const QString &AText, int AMaxLength);
    void FillControlInt(QWidget *AControl, int AMaxLength, qint64 AValue);
    // Read-only state and colours for aControl (the frame when nullptr) and everything below it;
    // with ATag other than 0 only controls of that Tag change, while labels and tool buttons
    // follow AReadOnly regardless.
    void SetReadOnlyToControls(bool AReadOnly, QWidget *AControl = nullptr, int ATag = 0);
    // The required colours for the editable controls below aControl whose Tag is ATag.
    void MarkRequiredControls(int ATag, QWidget *AControl = nullptr);
    // SetReadOnlyToControls(AReadOnly) and then, when not AReadOnly, MarkRequiredControls(ARequiredTag)
    // over the whole frame, in one walk that gives each control its last colours at once.
    void SetReadOnlyAndMarkRequired(bool AReadOnly, int ARequiredTag);
    // A value of 0 or less puts now into the picker (unless AKeepValue) and unchecks it.
    static void SetDateTimePicker(TDateTimePicker *APicker, TDateTime AValue, bool AKeepValue);
    // Whole days; 0 when the picker shows an unchecked check box.
    static TDateTime GetDateTimePicker(const TDateTimePicker *APicker);

signals:
    void ModifiedChanged(bool aModified);

protected:
    // A control the frame fills itself meanwhile is no change of the user's.
    class TFillingControls
    {
    public:
        explicit TFillingControls(TframeBaseEditor &aFrame) : FFrame(aFrame), FWas(aFrame.FFilling)
        {
            aFrame.FFilling = true;
        }
        ~TFillingControls() { FFrame.FFilling = FWas; }
        TFillingControls(const TFillingControls &) = delete;
        TFillingControls &operator=(const TFillingControls &) = delete;

    private:
        TframeBaseEditor &FFrame;
        bool FWas;
    };

    // The user changed aControl: the frame is modified and OnChanging hears of it (nothing while
    // the frame fills its controls).
    void ControlChanged(QObject *aControl);
    // After a change of the user's to aControl (the frame already modified).
    virtual void UserChangedControl(QObject *) {}
    virtual void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly);
    // The frame's options from their positional form; frames without options ignore it.
    virtual void ReadParams(const TVariantArray &AParams);
    // Raises "<frame class>: nieznany parametr nr N" when AParams holds more than aKnown values.
    void RefuseUnknownParams(const TVariantArray &AParams, std::size_t aKnown) const;
    // Runs aStep; an exception leaves as "<frame class>.<routine>: <message>!" with the control.
    void Guarded(const char *aRoutine, QWidget *aControl, const std::function<void()> &aStep) const;

private:
    void SetReadOnlyToControl(bool AReadOnly, QWidget *AControl, int ATag);
    // aMarked: the required marks would look at AControl itself; aMarkInside: at its children.
    void ReadOnlyAndRequired(bool AReadOnly, int ARequiredTag, QWidget *AControl, bool aMarked, bool aMarkInside);

    bool FReadOnly = false;
    TFrameEditorMode FFrameEditorMode = femEdit;
    TDatabaseItem *FDatabaseItem = nullptr;
    TdmMain *FdmMain = nullptr;
    bool FMultiInsert = false;
    bool FModified = false;
    bool FFilling = false;
    bool FWatching = false;
};
