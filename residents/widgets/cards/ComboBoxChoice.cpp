/*
 * Lets the clerk pick one entry from a drop-down list. The caller sets the text and the options,
 * passes the form to RunComboBoxChoice and, when the result is accepted, reads Selected. Each
 * option's value travels as the item data of its combo box entry, so the box itself is the one
 * store of the options. The runner that shows the form is shared by the whole program and can be
 * replaced.
 */
#include "residents/widgets/cards/ComboBoxChoice.h"

#include "core/widgets/VQFormUtils.h"
#include "platform/seam/Seam.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TSeam<TComboBoxChoiceRunner> &ComboBoxChoiceRunnerSeam()
{
    static TSeam<TComboBoxChoiceRunner> seam([](TfrmcomboBoxChoice &aForm) { return aForm.exec(); });
    return seam;
}

} // namespace

TfrmcomboBoxChoice::TfrmcomboBoxChoice(QWidget *aParent)
    : QDialog(aParent, Qt::Tool), lbCaption(new QLabel(this)), ComboBox1(new QComboBox(this)),
      Button1(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("frmcomboBoxChoice"));
    setWindowTitle(QStringLiteral("Wybierz..."));
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    // The one button accepts; closing the window rejects, so the caller has to look at the result
    // before it uses Selected.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbCaption);
    layout->addWidget(ComboBox1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    setMinimumWidth(280);
}

TfrmcomboBoxChoice::~TfrmcomboBoxChoice() = default;

QString TfrmcomboBoxChoice::DialogText() const
{
    return lbCaption->text();
}

void TfrmcomboBoxChoice::SetDialogText(const QString &aValue)
{
    lbCaption->setText(aValue);
}

// Rebuilt from the box on each call, so changing the returned list does not change the entries.
QList<TComboBoxChoiceOption> TfrmcomboBoxChoice::Options() const
{
    QList<TComboBoxChoiceOption> options;
    for (int i = 0; i < ComboBox1->count(); ++i)
        options.append({ComboBox1->itemText(i), ComboBox1->itemData(i)});
    return options;
}

void TfrmcomboBoxChoice::SetOptions(const QList<TComboBoxChoiceOption> &aValue)
{
    ComboBox1->clear();
    for (const TComboBoxChoiceOption &option : aValue)
        ComboBox1->addItem(option.Text, option.Object);
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
}

QVariant TfrmcomboBoxChoice::Selected() const
{
    // An option whose own value is an invalid QVariant gives the same answer as no selection.
    return ComboBox1->currentIndex() < 0 ? QVariant() : ComboBox1->currentData();
}

TComboBoxChoiceRunner SetComboBoxChoiceRunner(TComboBoxChoiceRunner aRunner)
{
    return ComboBoxChoiceRunnerSeam().Set(std::move(aRunner));
}

int RunComboBoxChoice(TfrmcomboBoxChoice &aForm)
{
    PlaceOverWindow(&aForm, nullptr);
    return ComboBoxChoiceRunnerSeam().Get()(aForm);
}
