#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDatabaseItemList;
class TPersonReduction;

// What the entitlement editor is given beside its entitlement.
struct TPersonReductionEditorOptions
{
    // The resident's entitlements the edited one may not repeat (not owned); none: no check.
    const TDatabaseItemList *ReductionList = nullptr;
};

// The editor of one entitlement: the reduction (chosen only through "..."), its period and a
// remark. Inside the editor window; the window's positional parameters are (save to the database,
// unused, the list to check for repeats).
class TframePersonReductionEditor final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePersonReductionEditor)

public:
    static constexpr int DescriptionMaxLength = 500;
    static inline const QString NameErrorMessage = QStringLiteral("Ulga|Pole nie może byc puste.|0");
    static inline const QString RepeatErrorMessage =
        QStringLiteral("Ulga|Ulga nie może sie powtarzać z tym samym okresem ważności.|0");
    static inline const QString ValidToErrorMessage =
        QStringLiteral("Ważna do|Data końca ważności nie może być wcześniejsza niż data początku.|0");

    explicit TframePersonReductionEditor(QWidget *aParent = nullptr);
    ~TframePersonReductionEditor() override;

    TErrorFrameList &Errors() { return fErrors; }
    const TPersonReductionEditorOptions &Options() const { return FOptions; }
    void SetOptions(const TPersonReductionEditorOptions &aOptions) { FOptions = aOptions; }

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // The name is required, the end (when checked) not before the start, and the period may not
    // share a day with another entitlement of the same reduction in the options' list. The entry
    // being edited is not compared with itself (the same object, or the same stored Id).
    bool Validate() override;

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;

private:
    void BitBtnReductionClick();
    bool RepeatsAnother() const;

    QLineEdit *edName;
    QPushButton *BitBtnReduction;
    TDateTimePicker *edValidFrom;
    TDateTimePicker *edValidTo;
    QPlainTextEdit *mDesc;
    TPersonReduction *fPersonReduction = nullptr;
    TPersonReductionEditorOptions FOptions;
    TErrorFrameList fErrors;
};
