/*
 * Shows the persons and cards tied to one applicant in a table that can't be edited. The
 * constructor builds the caption and the eight columns; PrepareInterface can then be called
 * repeatedly, and each call replaces the rows with what the stored procedure returns for the given
 * person. Item texts meet their headers by position only, so the two lists have to be changed
 * together.
 */
#include "residents/widgets/applicants/ApplicantPersonsFrame.h"

#include "core/app/MainDM.h"
#include "core/util/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Opening, reading and closing must all name this same data set of the main data module.
constexpr int PersonsDataSet = 3;

// A date as short date text; empty for none.
QString PersonsDateText(const TField &aField)
{
    // Null is tested first, so the conversion to a date is made only for a field that has a value.
    if (aField.IsNull())
        return QString();
    const TDateTime value = aField.AsDateTime();
    // A value of zero or below also counts as no date, so such a row shows an empty cell and not
    // the calendar's starting day.
    return value.Value() > 0 ? DateToStr(value) : QString();
}

} // namespace

TframeApplicantPersons::TframeApplicantPersons(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("frameApplicantPersons"));
    auto *caption = new QLabel(QStringLiteral(" Osoby, dla których wnioskodawca zarządza kartami"));
    caption->setObjectName(QStringLiteral("panTop"));
    caption->setContentsMargins(4, 4, 4, 4);
    lvPersons = new QTreeWidget;
    lvPersons->setObjectName(QStringLiteral("lvPersons"));
    lvPersons->setRootIsDecorated(false);
    lvPersons->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPersons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPersons->setHeaderLabels({QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("PESEL"),
                                QStringLiteral("Numer karty"), QStringLiteral("Data wydania"),
                                QStringLiteral("Data ważności"), QStringLiteral("Data zwrotu"),
                                QStringLiteral("Data blokady")});
    // Background and text colour are both taken from the tooltip roles, so they stay readable
    // together under any colour scheme that keeps its tooltips readable.
    QPalette palette = lvPersons->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    lvPersons->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(lvPersons, 1);
}

void TframeApplicantPersons::PrepareInterface(int aPersonId, TdmMain *admMain)
{
    // Cleared before anything can fail, so that a missing data module or a refused query does not
    // leave the previous applicant's persons on screen.
    lvPersons->clear();
    if (!admMain)
        return;
    try {
        // Set up before the open, so the data set is closed after a full read, after a failed open
        // and when reading a field throws.
        const auto close = qScopeGuard([admMain] { admMain->StoredProcClose(PersonsDataSet); });
        if (!admMain->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("PLAN_Driver_ApplicantPersons"),
                                     QStringLiteral("@OwnerId=%1").arg(aPersonId), PersonsDataSet, true))
            return;
        TClientDataSet &rows = *admMain->CustomDataSet(PersonsDataSet);
        // An item constructed with the tree as its parent adds itself and belongs to the tree,
        // which deletes it on the next clear().
        for (rows.First(); !rows.Eof(); rows.Next())
            new QTreeWidgetItem(lvPersons, {rows.FieldByName(QStringLiteral("LastName")).AsString(),
                                            rows.FieldByName(QStringLiteral("FirstName")).AsString(),
                                            rows.FieldByName(QStringLiteral("PESEL")).AsString(),
                                            rows.FieldByName(QStringLiteral("CardNumber")).AsString(),
                                            PersonsDateText(rows.FieldByName(QStringLiteral("DeliveryDate"))),
                                            PersonsDateText(rows.FieldByName(QStringLiteral("ValidToDate"))),
                                            PersonsDateText(rows.FieldByName(QStringLiteral("ReturnDate"))),
                                            PersonsDateText(rows.FieldByName(QStringLiteral("BlockedDate")))});
    } catch (const std::exception &) {
        // A failed read leaves the list empty; the data module told the user.
    }
    // Done after the rows are in, because the widths are measured from the texts present.
    for (int column = 0; column < lvPersons->columnCount(); ++column)
        lvPersons->resizeColumnToContents(column);
}
