/*
 * Adds validation to the base frame: FErrors holds the marks of the registered controls, and
 * Validate answers by whether one of them shows. The checks themselves belong in OnBeforeValidate
 * or an override, which turn marks on and off through SetControlValid. The static helpers read or
 * lock a single control, mostly by testing its class.
 */
#include "ui/editors/BaseEditorFrameEx.h"

#include "core/objects/BasicClasses.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

TframeBaseEditorEx::TframeBaseEditorEx(QWidget *aParent) : TframeBaseEditor(aParent)
{
    resize(887, 588);
}

// The marks go first: they sit on the frame's controls, which Qt frees after this body.
TframeBaseEditorEx::~TframeBaseEditorEx()
{
    FErrors.Clear();
}

void TframeBaseEditorEx::PrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams)
{
    TframeBaseEditor::PrepareInterface(ADatabaseItem, AReadOnly, AParams);
    // Runs after the base call, when FFilling is down again, so values that an override of
    // SetPropertiesMode writes can count as the user's changes unless it holds a TFillingControls.
    SetPropertiesMode(FrameEditorMode() == femProperties);
}

bool TframeBaseEditorEx::Validate()
{
    if (OnBeforeValidate)
        OnBeforeValidate(this);
    // Marks left from an earlier round count as well, so the handler has to hide the mark of a
    // control that has become valid, not only show new ones.
    if (!FErrors.ErrorsExists())
        return true;
    FErrors.SetFocusOnFirstError();
    return false;
}

void TframeBaseEditorEx::SetControlValid(QWidget *AControl, bool AValid)
{
    // A control that was not registered in Errors has no mark to show; the call then does nothing
    // and Validate does not refuse because of it.
    FErrors.SetFrameVisible(AControl, !AValid);
}

int TframeBaseEditorEx::GetSelectedItemId(const QWidget *AControl)
{
    const TDatabaseItem *item = nullptr;
    if (const auto *combo = qobject_cast<const QComboBox *>(AControl))
        item = ItemObject(combo, combo->currentIndex());
    else if (const auto *list = qobject_cast<const QListWidget *>(AControl))
        item = ItemObject(list, list->currentRow());
    return item ? item->Id() : 0;
}

TDateTime TframeBaseEditorEx::GetDateTimePicker(const QWidget *AControl)
{
    return GetDatePickerValue(AControl);
}

QString TframeBaseEditorEx::GetControlText(const QWidget *AControl)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(AControl))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(AControl))
        return memo->toPlainText();
    if (const auto *text = qobject_cast<const QTextEdit *>(AControl))
        return text->toPlainText();
    return QString();
}

void TframeBaseEditorEx::SetControlReadOnly(QWidget *AControl, bool AReadOnly)
{
    // A list box is disabled here, so its selection cannot be changed; the frame-wide
    // SetReadOnlyToControls keeps it enabled and only stops the editing of its cells.
    if (qobject_cast<TDateTimePicker *>(AControl) || qobject_cast<QComboBox *>(AControl) ||
        qobject_cast<QListWidget *>(AControl) || qobject_cast<QAbstractButton *>(AControl) ||
        qobject_cast<QAbstractSpinBox *>(AControl)) {
        AControl->setEnabled(!AReadOnly);
    } else if (auto *edit = qobject_cast<QLineEdit *>(AControl)) {
        edit->setReadOnly(AReadOnly);
        SetControlColours(edit, EditorColourScheme().Pair(AReadOnly));
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(AControl)) {
        memo->setReadOnly(AReadOnly);
    } else if (auto *text = qobject_cast<QTextEdit *>(AControl)) {
        text->setReadOnly(AReadOnly);
    }
}
