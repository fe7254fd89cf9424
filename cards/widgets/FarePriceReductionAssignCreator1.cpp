/*
 * Collects which residents the operation covers and whether it assigns or removes the reductions.
 * The constructor builds the controls and wires their clicks, Prepare fills the group list from
 * the server, and Returns turns the current state of the controls into an array indexed by
 * TAssignWizardStepValue. The chosen reductions live in two read-only edits that carry an id
 * beside their text. Later steps read the array by those indexes, so the enum order and the
 * filling in Returns must change together.
 */
#include "cards/widgets/FarePriceReductionAssignCreator1.h"

#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "ui/choice/VQChoiceForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Prepare opens, fetches and closes its result under this one number; the three calls must agree
// on it, or the loop would read another data set.
constexpr int ProcTag = 3;

QToolButton *NewButton(QWidget *aParent, const char *aName, const QString &aText, const QString &aHint = {})
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(QLatin1String(aName));
    button->setText(aText);
    button->setToolTip(aHint);
    return button;
}

// The edit shows a reduction's name while its id sits in the "Tag" property, 0 meaning none
// chosen. It is read-only because typed text would no longer match the id.
QLineEdit *NewReductionEdit(QWidget *aParent, const char *aName)
{
    auto *edit = new QLineEdit(aParent);
    edit->setObjectName(QLatin1String(aName));
    edit->setReadOnly(true);
    edit->setMinimumWidth(260);
    edit->setProperty("Tag", 0);
    return edit;
}

// A property that is missing or not a number reads as 0, the same as no choice.
int TagOf(const QLineEdit *aEdit)
{
    return aEdit->property("Tag").toInt();
}

} // namespace

TframeFarePriceReductionAssignCreator1::TframeFarePriceReductionAssignCreator1(QWidget *AOwner)
    : TframeBaseCreator(AOwner)
{
    setObjectName(QStringLiteral("frameFarePriceReductionAssignCreator1"));
    fTitle = QStringLiteral("Mieszkańcy");
    fSubTitle = QStringLiteral("Ogranicz zbiór mieszkańców dla operacji przypisania ulg wybierając odpowiednie opcje.");
    SetVisibleButtons(cbBack | cbNext | cbCancel);

    // The group box is not put in a layout of the frame; FrameResize positions it by hand.
    gbOptions = new QGroupBox(this);
    gbOptions->setObjectName(QStringLiteral("gbOptions"));
    auto *grid = new QGridLayout(gbOptions);
    // Counts grid lines: the last widget placed on a line uses row++, so a new line of controls
    // must do the same or it will overlap its neighbour.
    int row = 0;

    rbOperationPlus = new QRadioButton(QStringLiteral("przypisz ulgę"), gbOptions);
    rbOperationPlus->setObjectName(QStringLiteral("rbOperationPlus"));
    rbOperationPlus->setChecked(true);
    rbOperationMinus = new QRadioButton(QStringLiteral("usuń ulgę"), gbOptions);
    rbOperationMinus->setObjectName(QStringLiteral("rbOperationMinus"));
    cbUpdateOld = new QCheckBox(QStringLiteral("aktualizuj poprzednie przypisania"), gbOptions);
    cbUpdateOld->setObjectName(QStringLiteral("cbUpdateOld"));
    cbUpdateOld->setChecked(true);
    // Radio buttons with the same parent exclude one another by default. As the operation and
    // gender buttons share gbOptions, without separate groups picking "kobiety" would clear
    // "przypisz ulgę".
    auto *operations = new QButtonGroup(gbOptions);
    operations->addButton(rbOperationPlus);
    operations->addButton(rbOperationMinus);
    grid->addWidget(rbOperationPlus, row, 0);
    grid->addWidget(cbUpdateOld, row++, 1, 1, 3);
    grid->addWidget(rbOperationMinus, row++, 0);

    rbGenderAll = new QRadioButton(QStringLiteral("wszyscy"), gbOptions);
    rbGenderAll->setObjectName(QStringLiteral("rbGenderAll"));
    rbGenderAll->setChecked(true);
    rbGenderWomen = new QRadioButton(QStringLiteral("kobiety"), gbOptions);
    rbGenderWomen->setObjectName(QStringLiteral("rbGenderWomen"));
    rbGenderMen = new QRadioButton(QStringLiteral("mężczyźni"), gbOptions);
    rbGenderMen->setObjectName(QStringLiteral("rbGenderMen"));
    auto *genders = new QButtonGroup(gbOptions);
    for (QRadioButton *button : {rbGenderAll, rbGenderWomen, rbGenderMen})
        genders->addButton(button);
    grid->addWidget(rbGenderAll, row, 0);
    grid->addWidget(rbGenderWomen, row, 1);
    grid->addWidget(rbGenderMen, row++, 2);

    cbYear = new QCheckBox(QStringLiteral("ograniczenie wiekowe"), gbOptions);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    lYearFrom = new QLabel(QStringLiteral("mieszkańcy od "), gbOptions);
    lYearFrom->setObjectName(QStringLiteral("lYearFrom"));
    seYearFrom = new QSpinBox(gbOptions);
    seYearFrom->setObjectName(QStringLiteral("seYearFrom"));
    // The two ranges are shifted by one, 0 to 100 here and 1 to 101 for the upper age. The
    // starting values 0 and 20 satisfy Validate as soon as the limit is ticked.
    seYearFrom->setRange(0, 100);
    seYearFrom->setValue(0);
    lYearTo = new QLabel(QStringLiteral("do"), gbOptions);
    lYearTo->setObjectName(QStringLiteral("lYearTo"));
    seYearTo = new QSpinBox(gbOptions);
    seYearTo->setObjectName(QStringLiteral("seYearTo"));
    seYearTo->setRange(1, 101);
    seYearTo->setValue(20);
    lYears = new QLabel(QStringLiteral("lat"), gbOptions);
    lYears->setObjectName(QStringLiteral("lYears"));
    // Three digits stay whole however the docked window squeezes the row.
    for (QSpinBox *age : {seYearFrom, seYearTo})
        age->setMinimumWidth(age->sizeHint().width() + age->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    auto *ages = new QHBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{lYearFrom, seYearFrom, lYearTo, seYearTo, lYears})
        ages->addWidget(widget);
    ages->addStretch(1);
    grid->addWidget(cbYear, row, 0);
    grid->addLayout(ages, row++, 1, 1, 3);

    auto *groupLabel = new QLabel(QStringLiteral("grupa"), gbOptions);
    cbGroup = new QComboBox(gbOptions);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    grid->addWidget(groupLabel, row, 0);
    grid->addWidget(cbGroup, row++, 1, 1, 3);

    const QString clearHint = QStringLiteral("Wyczyść formularz");
    edReductionYes = NewReductionEdit(gbOptions, "edReductionYes");
    QToolButton *chooseYes = NewButton(gbOptions, "BitBtnReductionYes", QStringLiteral("..."));
    QToolButton *clearYes = NewButton(gbOptions, "BitBtnClearReductionYes", QStringLiteral("X"), clearHint);
    grid->addWidget(new QLabel(QStringLiteral("Posiada ulgę"), gbOptions), row, 0);
    grid->addWidget(edReductionYes, row, 1, 1, 2);
    auto *yesButtons = new QHBoxLayout;
    yesButtons->addWidget(chooseYes);
    yesButtons->addWidget(clearYes);
    grid->addLayout(yesButtons, row++, 3);

    edReductionNo = NewReductionEdit(gbOptions, "edReductionNo");
    QToolButton *chooseNo = NewButton(gbOptions, "BitBtnReductionNo", QStringLiteral("..."));
    QToolButton *clearNo = NewButton(gbOptions, "BitBtnClearReductionNo", QStringLiteral("X"), clearHint);
    grid->addWidget(new QLabel(QStringLiteral("Nie posiada ulgi"), gbOptions), row, 0);
    grid->addWidget(edReductionNo, row, 1, 1, 2);
    auto *noButtons = new QHBoxLayout;
    noButtons->addWidget(chooseNo);
    noButtons->addWidget(clearNo);
    grid->addLayout(noButtons, row++, 3);
    // Gives the box its full size before the first resize event arrives to centre it.
    gbOptions->adjustSize();

    // Both operation buttons lead to one handler, which looks at the state of rbOperationPlus
    // rather than at which button was clicked.
    connect(rbOperationPlus, &QRadioButton::clicked, this, [this] { rbOperationPlusClick(); });
    connect(rbOperationMinus, &QRadioButton::clicked, this, [this] { rbOperationPlusClick(); });
    connect(cbYear, &QCheckBox::clicked, this, [this] { cbYearClick(); });
    connect(chooseYes, &QToolButton::clicked, this, [this] { BitBtnReductionYesClick(); });
    connect(clearYes, &QToolButton::clicked, this, [this] { BitBtnClearReductionYesClick(); });
    connect(chooseNo, &QToolButton::clicked, this, [this] { BitBtnReductionNoClick(); });
    connect(clearNo, &QToolButton::clicked, this, [this] { BitBtnClearReductionNoClick(); });
    // The clicked signal comes from user action and not from setChecked, so the age controls must
    // be brought in line with the unticked box once by hand. The update box needs no such call: it
    // starts enabled, which fits the preset "przypisz ulgę".
    cbYearClick();
}

TframeFarePriceReductionAssignCreator1::~TframeFarePriceReductionAssignCreator1() = default;

void TframeFarePriceReductionAssignCreator1::Prepare(TdmMain *AdmMain)
{
    // Emptying the list first keeps a repeated call from doubling the entries. "wszystkie" with id
    // 0 is added before the server is asked, so the list has a valid choice even when there is no
    // module or the procedure does not open.
    cbGroup->clear();
    cbGroup->addItem(QStringLiteral("wszystkie"), 0);
    TdmMain *module = AdmMain ? AdmMain : dmMain();
    if (module &&
        module->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("PLAN_PersonGroupForDriverFarePriceReduction"),
                               QString(), ProcTag, true)) {
        TClientDataSet *groups = module->CustomDataSet(ProcTag);
        // The fields are looked up once, ahead of the loop. A column missing from the result gives
        // an empty name or id 0 instead of a null access.
        const TField *name = groups->FindField(QStringLiteral("Name"));
        const TField *id = groups->FindField(QStringLiteral("ID"));
        for (groups->First(); !groups->Eof(); groups->Next())
            cbGroup->addItem(name ? name->AsString() : QString(), id ? id->AsInteger() : 0);
        // Closed inside the branch, since there is something to close only after a successful
        // open.
        module->StoredProcClose(ProcTag);
    }
    cbGroup->setCurrentIndex(0);
    SetPrepared(true);
}

void TframeFarePriceReductionAssignCreator1::rbOperationPlusClick()
{
    // Disabling leaves the tick as it was, so switching to removal and back brings the earlier
    // setting back.
    cbUpdateOld->setEnabled(rbOperationPlus->isChecked());
}

void TframeFarePriceReductionAssignCreator1::cbYearClick()
{
    // The spin boxes keep their numbers while disabled, so ticking the limit again shows the ages
    // entered before.
    const bool limited = cbYear->isChecked();
    for (QWidget *widget : std::initializer_list<QWidget *>{lYearFrom, lYearTo, lYears, seYearFrom, seYearTo})
        widget->setEnabled(limited);
}

void TframeFarePriceReductionAssignCreator1::ChooseReduction(QLineEdit *aEdit)
{
    // The current id goes into the choice and the same variable brings the new one back. When the
    // choice returns false the edit is left alone, so the former reduction stands.
    int id = TagOf(aEdit);
    TVariantArray values;
    if (!ChoiceFarePriceReduction(id, dmMain(), &values))
        return;
    // Id and text are replaced together because Returns reports both; the text is the first
    // returned value, or empty when none came back.
    aEdit->setProperty("Tag", id);
    aEdit->setText(values.empty() ? QString() : values.front().AsString());
}

void TframeFarePriceReductionAssignCreator1::ClearReduction(QLineEdit *aEdit)
{
    // The id has to go with the text: later steps test the id, so clearing the text alone would
    // leave the condition in force.
    aEdit->setProperty("Tag", 0);
    aEdit->clear();
}

void TframeFarePriceReductionAssignCreator1::BitBtnReductionYesClick()
{
    ChooseReduction(edReductionYes);
}

void TframeFarePriceReductionAssignCreator1::BitBtnClearReductionYesClick()
{
    ClearReduction(edReductionYes);
}

void TframeFarePriceReductionAssignCreator1::BitBtnReductionNoClick()
{
    ChooseReduction(edReductionNo);
}

void TframeFarePriceReductionAssignCreator1::BitBtnClearReductionNoClick()
{
    ClearReduction(edReductionNo);
}

void TframeFarePriceReductionAssignCreator1::FrameResize()
{
    // Centres the box at its preferred size. In a frame 800 wide a box of 500 starts at 150; in
    // one of 400 the result of -50 is raised to 0, so the left and top edges stay visible and the
    // excess is cut off at the right and bottom.
    const QSize box = gbOptions->sizeHint();
    gbOptions->setGeometry(qMax(0, (width() - box.width()) / 2), qMax(0, (height() - box.height()) / 2), box.width(),
                           box.height());
}

void TframeFarePriceReductionAssignCreator1::resizeEvent(QResizeEvent *aEvent)
{
    TframeBaseCreator::resizeEvent(aEvent);
    FrameResize();
}

bool TframeFarePriceReductionAssignCreator1::Validate()
{
    // With the limit ticked, 30 to 20 is refused, while 20 to 20 passes because equal ages are
    // allowed. Without the tick the ages are not compared, so leftover numbers cannot block the
    // step.
    return !cbYear->isChecked() || seYearFrom->value() <= seYearTo->value();
}

QString TframeFarePriceReductionAssignCreator1::ErrorMessage()
{
    return Validate() ? QString() : QStringLiteral("Wiek \"od\" nie może być większy niż wiek \"do\"!");
}

TCreatorStepReturns TframeFarePriceReductionAssignCreator1::Returns()
{
    // The array starts with awCount unassigned values. An index not written below stays
    // unassigned, which is how awAgeLimit tells that the limit is off.
    TCreatorStepReturns values(awCount);
    values[awOperation] = Variant(rbOperationPlus->isChecked() ? 0 : 1);
    // The last case, 0, covers "wszyscy", so that button needs no test of its own.
    values[awGender] = Variant(rbGenderWomen->isChecked() ? 1 : rbGenderMen->isChecked() ? 2 : 0);
    if (cbYear->isChecked())
        values[awAgeLimit] = Variant(1);
    // The ages are stored even when the limit is off; a reader must check awAgeLimit before using
    // them.
    values[awAgeFrom] = Variant(seYearFrom->value());
    values[awAgeTo] = Variant(seYearTo->value());
    values[awUpdateOld] = Variant(cbUpdateOld->isChecked() ? 1 : 0);
    // The id comes from the data stored with the list entry, not from its position. Before Prepare
    // has filled the list there is no current entry, and the result is 0 with an empty name.
    values[awGroupId] = Variant(cbGroup->currentData().toInt());
    values[awGroupName] = Variant(cbGroup->currentText());
    values[awHasReductionId] = Variant(TagOf(edReductionYes));
    values[awHasReductionText] = Variant(edReductionYes->text());
    values[awHasNotReductionId] = Variant(TagOf(edReductionNo));
    values[awHasNotReductionText] = Variant(edReductionNo->text());
    return values;
}
