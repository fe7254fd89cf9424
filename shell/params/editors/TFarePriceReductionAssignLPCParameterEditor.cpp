/*
 * Joins the server's list of fare reductions with the stored assignment rules and shows one row
 * for each reduction. PrepareGUI makes a rule object for every listed reduction, stored or blank,
 * and keeps it in FRules; the row carries only its index there. The edit button or a double click
 * opens the dialog, which changes that object in place, after which RefreshRow redraws the row.
 * GetValuesFromInterface turns the rows marked for adding back into the set's text form. FListRead
 * links the steps: without a successful read, Validate refuses and the stored rules are not
 * rewritten.
 */
#include "shell/params/editors/TFarePriceReductionAssignLPCParameterEditor.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "core/lpc/LPCFarePriceReductionAssignParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"
#include "shell/params/editors/TFarePriceReductionAssignLPCParameterEditorPosition.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both the text shown in the "Dodaj" column and the mark GetValuesFromInterface looks for when it
// picks the rows to store.
const QString Yes = QStringLiteral("Tak");
// Text of the single row shown for an empty list. That row gets no RuleRole data, so RuleOf gives
// null for it and it is neither edited nor stored.
const QString NoReductions = QStringLiteral("- brak ulg --");
constexpr int RuleRole = Qt::UserRole;

// Only 1 means "greater than"; any other value reads as "<", just as the dialog selects its
// condition entries.
QString Sign(int ACondition)
{
    return ACondition == 1 ? QStringLiteral(">") : QStringLiteral("<");
}

// The resident groups' names by id, as the server lists them; empty when it cannot.
QHash<int, QString> PersonGroupNames(TdmMain &ADm)
{
    QHash<int, QString> names;
    TClientDataSet *groups = ADm.cdsStoredProcPersonGroup;
    if (!ADm.DataSetOpen(groups, QStringLiteral("@rowto=2147483647"), true))
        return names;
    for (groups->First(); !groups->Eof(); groups->Next())
        names.insert(groups->FieldByName(QStringLiteral("ID")).AsInteger(),
                     groups->FieldByName(QStringLiteral("NAME")).AsString());
    ADm.DataSetClose(groups);
    return names;
}

// Closes the data set however the reading ends.
class TDataSetCloser
{
public:
    TDataSetCloser(TdmMain &ADm, TClientDataSet *ADataSet) : FDm(ADm), FDataSet(ADataSet) {}
    ~TDataSetCloser() { FDm.DataSetClose(FDataSet); }
    // A copy would close the same data set a second time.
    TDataSetCloser(const TDataSetCloser &) = delete;
    TDataSetCloser &operator=(const TDataSetCloser &) = delete;

private:
    TdmMain &FDm;
    TClientDataSet *FDataSet;
};

} // namespace

TframeFarePriceReductionAssignLPCParameterEditor::TframeFarePriceReductionAssignLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    auto *visibility = Caption(this, QStringLiteral("Widoczność ulg w edytorze przypisań"));
    auto *statutory = NamedControl<QCheckBox>(this, "chkStatutoryRelief", QStringLiteral("ulgi ustawowe"));
    auto *commercial = NamedControl<QCheckBox>(this, "chkCommercialRelief", QStringLiteral("ulgi pracownicze"));
    // These controls are never filled from the set: FStatutoryRelief and FCommercialRelief carry
    // the stored values through to saving.
    for (QWidget *control :
         {static_cast<QWidget *>(visibility), static_cast<QWidget *>(statutory), static_cast<QWidget *>(commercial)})
        control->setEnabled(false);
    auto *visibilityRow = new QHBoxLayout;
    visibilityRow->addWidget(visibility);
    visibilityRow->addWidget(statutory);
    visibilityRow->addWidget(commercial);
    visibilityRow->addStretch();

    auto *caption = Caption(this, QStringLiteral("Lista ulg, które automatyczne będą dodawane do mieszkańca"));
    caption->setFrameShape(QFrame::StyledPanel);
    auto *toolBar = new QToolBar(this);
    tbtnEdit = NamedControl<QToolButton>(toolBar, "tbtnEdit");
    tbtnEdit->setToolTip(QStringLiteral("Edytuj pozycję"));
    tbtnEdit->setText(QStringLiteral("Edytuj"));
    toolBar->addWidget(tbtnEdit);

    lvReductions = NamedControl<QTreeWidget>(this, "lvReductions");
    lvReductions->setRootIsDecorated(false);
    lvReductions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvReductions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The labels must stay in the order of TColumn, whose values are used as column numbers.
    lvReductions->setHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Ważna od"), QStringLiteral("Ważna do"),
                                   QStringLiteral("Grupa"), QStringLiteral("GroupID"), QStringLiteral("Data urodzenia"),
                                   QStringLiteral("Wiek"), QStringLiteral("Dodaj"), QStringLiteral("ID")});
    lvReductions->setColumnWidth(colName, 220);
    lvReductions->setColumnHidden(colGroupID, true);
    lvReductions->setColumnHidden(colID, true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(visibilityRow);
    layout->addWidget(caption);
    layout->addWidget(toolBar);
    layout->addWidget(lvReductions, 1);
    resize(760, 420);

    connect(tbtnEdit, &QToolButton::clicked, this, [this]() { tbtnEditClick(); });
    // Going through the button's click makes a double click do nothing while the button is
    // disabled.
    connect(lvReductions, &QTreeWidget::itemDoubleClicked, tbtnEdit, &QToolButton::click);
}

// Defined here because the header only declares the rule class, and destroying the unique_ptr
// elements of FRules needs its full definition.
TframeFarePriceReductionAssignLPCParameterEditor::~TframeFarePriceReductionAssignLPCParameterEditor() = default;

// Finds the rule through the index stored in the row, not through the row's position. The result
// belongs to FRules and lasts until PrepareGUI clears it; no row, or a row without an index, gives
// null.
TFarePriceReductionAssignParameter *
TframeFarePriceReductionAssignLPCParameterEditor::RuleOf(const QTreeWidgetItem *ARow) const
{
    if (!ARow)
        return nullptr;
    const QVariant index = ARow->data(colName, RuleRole);
    return index.isValid() ? FRules.at(index.toUInt()).get() : nullptr;
}

void TframeFarePriceReductionAssignLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    const TLPCFarePriceReductionAssignParameters *set = Set();
    FStatutoryRelief = set->StatutoryRelief();
    FCommercialRelief = set->CommercialRelief();
    lvReductions->clear();
    FRules.clear();
    FChanged = false;
    // Stays false when there is no data module or the opening fails, and that is what blocks
    // saving.
    FListRead = false;
    TdmMain *dm = GlobaldmMain();
    if (dm) {
        TClientDataSet *reductions = dm->cdsStoredProcFarePriceReductionAct;
        dm->DataSetClose(reductions);
        // Declared before the opening, so the data set is closed after a failed opening as well.
        const TDataSetCloser closer(*dm, reductions);
        FListRead = dm->DataSetOpen(reductions, QString(), true);
        if (FListRead) {
            QHash<int, QString> groupNames;
            // The group names are fetched at most once, and only when some rule names a group; an
            // empty answer is not asked for again.
            bool groupsRead = false;
            for (reductions->First(); !reductions->Eof(); reductions->Next()) {
                const int id = reductions->FieldByName(QStringLiteral("ID")).AsInteger();
                if (id <= 0)
                    continue;
                // The server's order reversed: each row goes to the top.
                auto *row = new QTreeWidgetItem;
                lvReductions->insertTopLevelItem(0, row);
                const TDateTime validFrom = reductions->FieldByName(QStringLiteral("RedValidFrom")).AsDateTime();
                const TDateTime validTo = reductions->FieldByName(QStringLiteral("ValidTo")).AsDateTime();
                row->setText(colName, reductions->FieldByName(QStringLiteral("NAME")).AsString());
                row->setText(colValidFrom, DateDisplayText(validFrom, true));
                row->setText(colValidTo, DateDisplayText(validTo, true));
                std::unique_ptr<TFarePriceReductionAssignParameter> rule = set->GetValueFromReductionsList4ID(id);
                if (!rule) {
                    // A reduction without a stored rule gets a blank one, so that the dialog has
                    // an object to fill. Its "Dodaj" column stays empty, which keeps it out of the
                    // stored list until then.
                    rule = std::make_unique<TFarePriceReductionAssignParameter>();
                    rule->ID = id;
                    rule->AddParam = false;
                } else {
                    if (rule->Group_ID >= 1) {
                        if (!std::exchange(groupsRead, true))
                            groupNames = PersonGroupNames(*dm);
                        row->setText(colGroup, groupNames.value(rule->Group_ID));
                    }
                    row->setText(colGroupID, QString::number(rule->Group_ID));
                    if (rule->BirthDate.Value() > 0)
                        row->setText(colBirthDate, Sign(rule->BirthCond) + DateDisplayText(rule->BirthDate, true));
                    if (rule->AgeValue >= 1)
                        row->setText(colAge, Sign(rule->AgeCond) + QString::number(rule->AgeValue));
                    row->setText(colAdd, Yes);
                }
                rule->Name = row->text(colName);
                rule->RedValidFrom = validFrom;
                rule->ValidTo = validTo;
                // The name is filled only by the dialog's save, from where RefreshRow takes it;
                // the row's group text here comes from groupNames.
                rule->GroupName.clear();
                row->setText(colID, QString::number(id));
                // Rows and rules run in opposite orders: for reductions read as 1, 2, 3 the rows
                // show 3, 2, 1 and carry the indexes 2, 1, 0. The index is taken before push_back,
                // when the size is still the new rule's position.
                row->setData(colName, RuleRole, QVariant::fromValue(uint(FRules.size())));
                FRules.push_back(std::move(rule));
            }
        }
    }
    // Must be decided before the placeholder row is added, or an empty list would enable editing.
    tbtnEdit->setEnabled(lvReductions->topLevelItemCount() > 0);
    if (lvReductions->topLevelItemCount() == 0)
        lvReductions->addTopLevelItem(new QTreeWidgetItem(QStringList{NoReductions}));
}

void TframeFarePriceReductionAssignLPCParameterEditor::RefreshRow(QTreeWidgetItem *ARow,
                                                                  const TFarePriceReductionAssignParameter &ARule)
{
    // Clearing first removes the old conditions when the rule is no longer added. The name and
    // validity columns stay, as the dialog does not change them.
    for (const TColumn column : {colGroup, colGroupID, colBirthDate, colAge, colAdd})
        ARow->setText(column, QString());
    if (ARule.AddParam) {
        ARow->setText(colGroup, ARule.GroupName);
        ARow->setText(colGroupID, QString::number(ARule.Group_ID));
        if (ARule.BirthDate.Value() > 0)
            ARow->setText(colBirthDate, Sign(ARule.BirthCond) + DateDisplayText(ARule.BirthDate, true));
        // An age condition of 1 with the value 18 shows as ">18"; the value 0 stands for no age
        // condition and shows nothing.
        if (ARule.AgeValue > 0)
            ARow->setText(colAge, Sign(ARule.AgeCond) + QString::number(ARule.AgeValue));
        ARow->setText(colAdd, Yes);
    }
    ARow->setText(colID, QString::number(ARule.ID));
}

void TframeFarePriceReductionAssignLPCParameterEditor::tbtnEditClick()
{
    QTreeWidgetItem *row = lvReductions->currentItem();
    TFarePriceReductionAssignParameter *rule = RuleOf(row);
    if (!rule)
        return;
    TfrmFarePriceReductionAssignLPCParameterEditorPosition dialog(this);
    // The dialog works directly on the object in FRules and writes to it only on saving, so a
    // cancelled dialog needs no undoing here.
    dialog.FarePriceReductionAssignPosition = rule;
    if (dialog.exec() != QDialog::Accepted)
        return;
    RefreshRow(row, *rule);
    // Set on every accepted dialog, even when the values came back the same; ParametersChanged
    // reports it.
    FChanged = true;
}

bool TframeFarePriceReductionAssignLPCParameterEditor::Validate()
{
    if (FListRead)
        return TframeBaseParameterEditor::Validate();
    UserMessages().ShowError(
        QStringLiteral("Nie udało się odczytać listy ulg - przypisania ulg nie mogą zostać zapisane."));
    return false;
}

void TframeFarePriceReductionAssignLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    TLPCFarePriceReductionAssignParameters *set = Set();
    // The switches have no control of their own: they go back as they came.
    set->SetStatutoryRelief(FStatutoryRelief);
    set->SetCommercialRelief(FCommercialRelief);
    // Without the list the stored rules stay as they are.
    if (!FListRead)
        return;
    QStringList entries;
    // The rules of reductions the list does not offer now are kept as they were stored.
    QSet<int> listed;
    // Holds every listed reduction, also those not marked for adding, so that switching a rule off
    // removes its old entry instead of keeping it.
    for (const std::unique_ptr<TFarePriceReductionAssignParameter> &rule : FRules)
        listed.insert(rule->ID);
    for (const QString &entry : set->Entries()) {
        const std::unique_ptr<TFarePriceReductionAssignParameter> rule = set->GetValueFromReductionsList(entry);
        if (rule && !listed.contains(rule->ID))
            entries.append(entry);
    }
    for (int i = 0; i < lvReductions->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lvReductions->topLevelItem(i);
        const TFarePriceReductionAssignParameter *rule = RuleOf(row);
        if (!rule || row->text(colAdd) != Yes)
            continue;
        // With the short date format yyyy-mm-dd, reduction 12 for group 3, born after 2000-01-31
        // and younger than 18, becomes "12#3#1#2000-01-31#0#18#".
        entries.append(QStringLiteral("%1#%2#%3#%4#%5#%6#")
                           .arg(rule->ID)
                           .arg(rule->Group_ID)
                           .arg(rule->BirthCond)
                           .arg(FormatDateTime(FormatSettings().ShortDateFormat, rule->BirthDate))
                           .arg(rule->AgeCond)
                           .arg(rule->AgeValue));
    }
    // Sorting makes the stored text independent of the row order. It compares text, not numbers,
    // so "10#..." comes before "9#...".
    entries.sort();
    entries.removeDuplicates();
    QString text;
    // Each entry ends with a semicolon, the last one too; no entries give an empty text.
    for (const QString &entry : entries)
        text += entry + QLatin1Char(';');
    set->SetReductionsList(text);
}
