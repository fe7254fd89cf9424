#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

// An editor frame with validation marks: each validated control is registered in Errors with its
// message; OnBeforeValidate (or an overridden Validate) shows or hides the marks, and Validate
// refuses while any mark shows and brings the user to the first one.
class TframeBaseEditorEx : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBaseEditorEx)

public:
    explicit TframeBaseEditorEx(QWidget *aParent = nullptr);
    ~TframeBaseEditorEx() override;

    TErrorFrameList &Errors() { return FErrors; }
    const TErrorFrameList &Errors() const { return FErrors; }
    TFrameNotifyEvent OnBeforeValidate;

    void Clear() override {}
    void GetValuesFromInterface(TDatabaseItem *) override {}
    // The base preparation, then SetPropertiesMode(mode is femProperties).
    void PrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams) override;
    bool Validate() override;
    // Registers the frame's validated controls in Errors. Descendants call it once their controls
    // exist (a C++ constructor cannot reach a descendant's override); the wizard calls it on every
    // entry into a step.
    virtual void PrepareErrorList() {}

    void SetControlValid(QWidget *AControl, bool AValid);
    // The Id of the selected entry's object of a combo or list box; 0 otherwise.
    static int GetSelectedItemId(const QWidget *AControl);
    // As the base routine; 0 for a control that is no date picker.
    static TDateTime GetDateTimePicker(const QWidget *AControl);
    // The text of a line edit or text edit; empty for other controls.
    static QString GetControlText(const QWidget *AControl);
    // Pickers, combo and list boxes, buttons, check boxes, spin boxes and radio buttons are
    // disabled; edits become read-only, line edits with the read-only or editable colours.
    static void SetControlReadOnly(QWidget *AControl, bool AReadOnly);

protected:
    virtual void SetPropertiesMode(bool) {}
    // A shown mark of the changed control goes as soon as its valid test passes.
    void UserChangedControl(QObject *aControl) override { FErrors.ControlChanged(aControl); }

private:
    TErrorFrameList FErrors;
};
