/*
 * Builds three small modal dialogs in code and turns their widgets' contents into plain answers.
 * The detail dialog reads field descriptions from the server and lets WebRegFormLines join them
 * with the form's JSON into list lines. The state dialog and the choice dialog map a combo index
 * to their answer, so the order of the items matters in both. GUIDList must be filled before the
 * choice dialog is shown, because showing it is what fills the combo.
 */
#include "residents/widgets/editor/PersonWWWDialogs.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "residents/model/WebRegistrationForm.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The leading stretch takes the spare width and pushes the buttons to the right. The buttons get
// their parent when the row joins a dialog's layout.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> aButtons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *button : aButtons)
        row->addWidget(button);
    return row;
}

QPushButton *Button(const QString &aCaption, const char *aName)
{
    auto *button = new QPushButton(aCaption);
    button->setObjectName(QLatin1String(aName));
    return button;
}

// "OK" (the default, accepts) and "Anuluj" (rejects) at the right of a row.
QHBoxLayout *OkCancelRow(QDialog &aDialog, QPushButton *&aOk, QPushButton *&aCancel)
{
    aOk = Button(QStringLiteral("OK"), "btnOk");
    aOk->setDefault(true);
    aCancel = Button(QStringLiteral("Anuluj"), "btnCancel");
    QObject::connect(aOk, &QPushButton::clicked, &aDialog, &QDialog::accept);
    QObject::connect(aCancel, &QPushButton::clicked, &aDialog, &QDialog::reject);
    return ButtonRow({aOk, aCancel});
}

} // namespace

// ---- the readable form

TfrmPersonWWWDetail::TfrmPersonWWWDetail(QWidget *aParent) : QDialog(aParent)
{
    setObjectName(QStringLiteral("frmPersonWWWDetail"));
    resize(704, 380);
    lbWWW = new QListWidget;
    lbWWW->setObjectName(QStringLiteral("lbWWW"));
    lbWWW->setWordWrap(true);
    lbWWW->setResizeMode(QListView::Adjust);
    lbWWW->setUniformItemSizes(false);
    lbWWW->setSpacing(2);
    // The list takes the tooltip colours of the current palette, which sets this read-only text
    // apart from editable fields.
    QPalette palette = lbWWW->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    lbWWW->setPalette(palette);
    btnOk = Button(QStringLiteral("OK"), "btnOk");
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbWWW, 1);
    layout->addLayout(ButtonRow({btnOk}));
}

// Old lines are cleared first, so without a data module, or when the procedure does not open, the
// list stays empty instead of showing the previous form.
void TfrmPersonWWWDetail::PrepareInterface(const QString &aRegForm, TdmMain *dmMain)
{
    lbWWW->clear();
    if (!dmMain)
        return;
    // Made before the open, so the data set is closed on each way out, also when opening fails or
    // reading a row throws.
    const auto close = qScopeGuard([dmMain] { dmMain->StoredProcClose(GeneralDataSetTag); });
    if (!dmMain->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("SLS_Person_WWWRegForm_GetAll"), QString(),
                                GeneralDataSetTag, true))
        return;
    QList<TWebRegFormDescription> descriptions;
    TClientDataSet &rows = *dmMain->CustomDataSet(GeneralDataSetTag);
    for (rows.First(); !rows.Eof(); rows.Next())
        descriptions.append({rows.FieldByName(QStringLiteral("NAME")).AsString(),
                             rows.FieldByName(QStringLiteral("VALUE")).AsString(),
                             rows.FieldByName(QStringLiteral("DESC")).AsString(),
                             rows.FieldByName(QStringLiteral("PERSONNO")).AsInteger()});
    lbWWW->addItems(WebRegFormLines(aRegForm, descriptions));
}

QStringList TfrmPersonWWWDetail::Lines() const
{
    QStringList lines;
    for (int i = 0; i < lbWWW->count(); ++i)
        lines.append(lbWWW->item(i)->text());
    return lines;
}

// ---- the state

TfrmPersonWWWState::TfrmPersonWWWState(QWidget *aParent) : QDialog(aParent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmPersonWWWState"));
    setWindowTitle(QStringLiteral("Status formularza"));
    resize(421, 147);
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The order is tied to State(), which adds 2 to the index: the items at 0, 1 and 2 stand for
    // states 2, 3 and 4. An item inserted or moved here shifts the answers.
    ComboBox1->addItems({WebRegistrationStateText(2), WebRegistrationStateText(3), WebRegistrationStateText(4)});
    ComboBox1->setCurrentIndex(1);
    QHBoxLayout *buttons = OkCancelRow(*this, btnOk, btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nowy status")));
    layout->addWidget(ComboBox1);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

int TfrmPersonWWWState::State() const
{
    return ComboBox1->currentIndex() + 2;
}

// ---- the choice among registrations

TfrmWWWRegFormChoice::TfrmWWWRegFormChoice(QWidget *aParent) : QDialog(aParent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmWWWRegFormChoice"));
    setWindowTitle(QStringLiteral("Wybór wniosku..."));
    resize(620, 250);
    auto *intro = new QLabel(QStringLiteral("Wnioskodawca złożył więcej niż jeden wniosek. Wybierz z listy rozwijanej "
                                            "wniosek, który chciałbyś wydrukować. "));
    intro->setWordWrap(true);
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    QHBoxLayout *buttons = OkCancelRow(*this, btnOk, btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(new QLabel(QStringLiteral("Wniosek dla osób:")));
    layout->addWidget(ComboBox1);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

// Rebuilds the combo from GUIDList with one item per line in the same order, which GUID() relies
// on to find the line again.
void TfrmWWWRegFormChoice::FormShow()
{
    // Clearing and refilling would otherwise send index changes for half-built contents.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    // Takes all after the first equals sign: "a1=Jan=Anna" shows "Jan=Anna". A line without the
    // sign shows an empty text but keeps its place.
    for (const QString &line : GUIDList)
        ComboBox1->addItem(line.section(QLatin1Char('='), 1));
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

// Uses the combo's index on GUIDList, so the list must not change between showing the dialog and
// asking. "a1=Jan" answers "a1"; an index outside the list answers an empty string.
QString TfrmWWWRegFormChoice::GUID() const
{
    const int index = ComboBox1->currentIndex();
    if (index < 0 || index >= GUIDList.size())
        return QString();
    return GUIDList.at(index).section(QLatin1Char('='), 0, 0);
}

// Fills the combo before the base class handles the event. A further show event fills it anew and
// puts the choice back on the first line.
void TfrmWWWRegFormChoice::showEvent(QShowEvent *aEvent)
{
    FormShow();
    QDialog::showEvent(aEvent);
}
