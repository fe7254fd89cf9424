/*
 * Edits the local-holiday flag and description of one calendar day in a modal dialog.
 * LocalHolydayEdit clones the day and runs a base editor form over the clone; the frame fills its
 * two controls from the item it is handed and copies them back into one. After OK the day takes
 * over the clone's values and writes its flag itself.
 */
#include "territory/widgets/calendar/CalendarLocalHolydayEditor.h"

#include "core/util/UserMessages.h"
#include "territory/model/CalendarAndSymbol.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ModalResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TframeCalendarLocalHolyday::TframeCalendarLocalHolyday(QWidget *aParent) : TframeBaseEditor(aParent)
{
    setObjectName(QStringLiteral("frameCalendarLocalHolyday"));
    auto *layout = new QFormLayout(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Święto lokalne"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label1 = new QLabel(QStringLiteral("Opis"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edDescription = new QLineEdit(this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    // QLineEdit also cuts text set by code to this length, so a 120-character description is
    // loaded as its first 100 characters.
    edDescription->setMaxLength(100);
    layout->addRow(CheckBox1);
    layout->addRow(Label1, edDescription);
    resize(320, 80);
}

void TframeCalendarLocalHolyday::Clear()
{
    CheckBox1->setChecked(false);
    edDescription->clear();
}

void TframeCalendarLocalHolyday::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    // A named object, so it lives to the end of the method and spans both setter calls below.
    const TFillingControls filling(*this);
    if (const auto *day = dynamic_cast<const TCalendar *>(ADatabaseItem)) {
        CheckBox1->setChecked(day->LocalHolyday());
        edDescription->setText(day->Description());
    }
}

void TframeCalendarLocalHolyday::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    if (auto *day = dynamic_cast<TCalendar *>(ADatabaseItem)) {
        day->SetLocalHolyday(CheckBox1->isChecked());
        day->SetDescription(edDescription->text());
    }
}

bool LocalHolydayEdit(TCalendar &aDay, int aTop, int aLeft)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Declared before the form and so destroyed after it, because the form gets a bare pointer to
    // it.
    std::unique_ptr<TDatabaseItem> copy = aDay.Clone();
    TfrmBaseEditor form;
    form.SetFrame(new TframeCalendarLocalHolyday);
    form.SetCaption(QStringLiteral("Edycja..."));
    form.SetTitle(QStringLiteral("Święto lokalne"));
    // The day is written here, by its flag alone, not by the editor's own save.
    form.SaveToDatabase = false;
    form.Initialize(copy.get(), femEdit, {});
    form.move(aLeft, aTop);
    // Restored before the modal loop starts, or the wait cursor would stay on over the open
    // dialog.
    QApplication::restoreOverrideCursor();
    if (form.ShowModal() != mrOk)
        return false;
    // Read before Assign overwrites the flag, so there is a value to go back to when the write
    // fails.
    const bool old = aDay.LocalHolyday();
    aDay.Assign(copy.get());
    if (aDay.WriteLocalHoliday())
        return true;
    aDay.SetLocalHolyday(old);
    UserMessages().ShowError(QStringLiteral("Nie udało się zapisać święta lokalnego."));
    return false;
}
