/*
 * Shows two states of a record side by side in a tree, one row per field, and marks the rows that
 * differ. Rows are created first and then filled by caption, whether they come from a record's
 * change list or from the server's result set. In a wizard the step also takes over the previous
 * and next buttons: a click moves the cursor of the shared applications data set, reloads the same
 * database item and prepares the interface again. That data set is borrowed, so it must outlive
 * its use here.
 */
#include "residents/widgets/ApplicationDiffWizardSummary.h"

#include "core/app/MainDM.h"
#include "core/objects/BasicClasses.h"
#include "core/util/FormatSettings.h"
#include "core/util/VQUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "ui/widgets/ScreenRegistry.h"
#include "ui/wizard/BaseWizard.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The two full columns are hidden and hold the uncut values. They must stay in the same order as
// dcBefore and dcAfter, since SetValue reaches them by a fixed offset, and dcCount must stay last
// because it sets the number of columns.
enum TDiffColumn
{
    dcName,
    dcBefore,
    dcAfter,
    dcFullBefore,
    dcFullAfter,
    dcCount
};

// A value of exactly 25 characters is shown whole; one of 26 becomes its first 25 characters and
// three dots. The result is for display only and must not be used to compare values.
QString ShownValue(const QString &aValue)
{
    constexpr int length = TframeApplicationDiffWizardSummary::ShownLength;
    return aValue.size() <= length ? aValue : aValue.left(length) + QStringLiteral("...");
}

// Closes the general-purpose data set on every way out.
class TCustomDataSetCloser
{
public:
    // The tag must be the one the data set is opened with, since the destructor closes by tag
    // alone. The module is held by reference and has to outlive the closer.
    TCustomDataSetCloser(TdmMain &aModule, int aTag) : FModule(aModule), FTag(aTag) {}
    ~TCustomDataSetCloser() { FModule.StoredProcClose(FTag); }
    TCustomDataSetCloser(const TCustomDataSetCloser &) = delete;
    TCustomDataSetCloser &operator=(const TCustomDataSetCloser &) = delete;

private:
    TdmMain &FModule;
    int FTag;
};

} // namespace

TframeApplicationDiffWizardSummary::TframeApplicationDiffWizardSummary(QWidget *aParent)
    : TframeBaseWizardStep(aParent), pnlHeader(new QWidget(this)), lblActionName(new QLabel), lblCaseNumber(new QLabel),
      lblUserName(new QLabel), lblAcceptDate(new QLabel), lvDiff(new QTreeWidget(this)), pnlFooter(new QWidget(this))
{
    setObjectName(QStringLiteral("frameApplicationDiffWizardSummary"));
    StepShowCaption = false;

    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    auto *header = new QFormLayout(pnlHeader);
    const std::pair<const char *, QLabel *> values[] = {{"Nazwa akcji:", lblActionName},
                                                        {"Numer sprawy:", lblCaseNumber},
                                                        {"Osoba wykonująca:", lblUserName},
                                                        {"Data wykonania akcji:", lblAcceptDate}};
    // The labels were created without a parent; adding them to the layout of pnlHeader makes that
    // panel their owner.
    for (const auto &[caption, label] : values)
        header->addRow(QString::fromUtf8(caption), label);
    lblActionName->setObjectName(QStringLiteral("lblActionName"));
    lblCaseNumber->setObjectName(QStringLiteral("lblCaseNumber"));
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    lblAcceptDate->setObjectName(QStringLiteral("lblAcceptDate"));

    lvDiff->setObjectName(QStringLiteral("lvDiff"));
    lvDiff->setColumnCount(dcCount);
    lvDiff->setHeaderLabels({QStringLiteral("Pole"), QStringLiteral("Było"), QStringLiteral("Jest")});
    // Hiding works on existing columns, so it has to follow setColumnCount. The three header
    // labels cover just the visible columns.
    lvDiff->setColumnHidden(dcFullBefore, true);
    lvDiff->setColumnHidden(dcFullAfter, true);
    lvDiff->setRootIsDecorated(false);
    lvDiff->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDiff->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDiff->header()->setSectionResizeMode(QHeaderView::Interactive);
    lvDiff->setColumnWidth(dcName, 150);
    lvDiff->setColumnWidth(dcBefore, 220);
    lvDiff->setColumnWidth(dcAfter, 220);

    pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlHeader);
    layout->addWidget(new QLabel(QStringLiteral("Lista wartości:"), this));
    layout->addWidget(lvDiff, 1);
    layout->addWidget(pnlFooter);
    SetShowHeader(false);
    SetShowFooter(false);
}

TframeApplicationDiffWizardSummary::~TframeApplicationDiffWizardSummary() = default;

void TframeApplicationDiffWizardSummary::SetShowHeader(bool aValue)
{
    FShowHeader = aValue;
    pnlHeader->setVisible(aValue);
}

void TframeApplicationDiffWizardSummary::SetShowFooter(bool aValue)
{
    FShowFooter = aValue;
    pnlFooter->setVisible(aValue);
}

// ---- the rows ----

void TframeApplicationDiffWizardSummary::AddElement(const QString &AName)
{
    // The tree given as parent takes ownership of the new row and appends it at the end. The five
    // texts match the columns of TDiffColumn.
    new QTreeWidgetItem(lvDiff, {AName, QString(), QString(), QString(), QString()});
}

// Creates the row before setting its values, because the setters find it by caption and do nothing
// when it is missing. Captions therefore need to be unique: with a repeated one the values go to
// the first row that carries it.
void TframeApplicationDiffWizardSummary::AddElement(const QString &AName, const QString &ABeforeValue,
                                                    const QString &AAfterValue)
{
    AddElement(AName);
    AddElementBeforeChange(AName, ABeforeValue);
    AddElementAfterChange(AName, AAfterValue);
}

// Needed for string literals: without this overload a char pointer would convert to bool before
// QString, and the row would show "tak" for both values.
void TframeApplicationDiffWizardSummary::AddElement(const QString &AName, const char *ABeforeValue,
                                                    const char *AAfterValue)
{
    AddElement(AName, QString::fromUtf8(ABeforeValue), QString::fromUtf8(AAfterValue));
}

// The values are compared as the formatted texts, so two that format alike are not marked as
// different.
void TframeApplicationDiffWizardSummary::AddElement(const QString &AName, TDateTime ABeforeValue, TDateTime AAfterValue)
{
    AddElement(AName, DateToStr(ABeforeValue), DateToStr(AAfterValue));
}

void TframeApplicationDiffWizardSummary::AddElement(const QString &AName, int ABeforeValue, int AAfterValue)
{
    AddElement(AName, QString::number(ABeforeValue), QString::number(AAfterValue));
}

void TframeApplicationDiffWizardSummary::AddElement(const QString &AName, bool ABeforeValue, bool AAfterValue)
{
    const auto yesNo = [](bool aValue) { return aValue ? QStringLiteral("tak") : QStringLiteral("nie"); };
    AddElement(AName, yesNo(ABeforeValue), yesNo(AAfterValue));
}

// Compares captions with case and searches from the top, so the earliest row wins.
QTreeWidgetItem *TframeApplicationDiffWizardSummary::FindElement(const QString &AName) const
{
    for (int ix = 0; ix < lvDiff->topLevelItemCount(); ++ix)
        if (lvDiff->topLevelItem(ix)->text(dcName) == AName)
            return lvDiff->topLevelItem(ix);
    return nullptr;
}

// Writes one side of a row: the short text, the whole value as hint and the whole value in the
// hidden column. The mark is worked out anew on each call, so a row holding only its first value
// may be red for a moment and lose the colour when an equal second value arrives.
void TframeApplicationDiffWizardSummary::SetValue(const QString &AName, int AColumn, const QString &AValue)
{
    QTreeWidgetItem *row = FindElement(AName);
    if (!row)
        return;
    row->setText(AColumn, ShownValue(AValue));
    row->setToolTip(AColumn, AValue);
    // Maps a visible column to its hidden partner: dcBefore 1 + 3 - 1 gives dcFullBefore 3, and
    // dcAfter 2 + 3 - 1 gives dcFullAfter 4.
    row->setText(AColumn + dcFullBefore - dcBefore, AValue);
    // Compares the whole values, as two long texts that share their first 25 characters look the
    // same in the visible columns.
    const bool differs = row->text(dcFullBefore) != row->text(dcFullAfter);
    for (int column = 0; column < dcCount; ++column)
        row->setBackground(column, differs ? QBrush(Qt::red) : QBrush());
}

void TframeApplicationDiffWizardSummary::AddElementBeforeChange(const QString &AName, const QString &AValue)
{
    SetValue(AName, dcBefore, AValue);
}

void TframeApplicationDiffWizardSummary::AddElementAfterChange(const QString &AName, const QString &AValue)
{
    SetValue(AName, dcAfter, AValue);
}

void TframeApplicationDiffWizardSummary::ClearElements()
{
    lvDiff->clear();
}

// ---- the history of a record ----

void TframeApplicationDiffWizardSummary::CompareItems(TDatabaseItem *aNewDatabaseItem, int aOldId)
{
    if (!aNewDatabaseItem || aOldId == 0)
        return;
    const std::unique_ptr<TStringList> changes = aNewDatabaseItem->Compare(aOldId);
    if (!changes)
        return;
    // Repainting is held back while rows are added and must be switched on again at the end. The
    // early returns stand above this line so that none leaves the tree frozen. Rows already shown
    // are kept; the new ones are appended.
    lvDiff->setUpdatesEnabled(false);
    for (int ix = 0; ix < changes->Count(); ++ix) {
        QString field;
        QString newValue;
        QString oldValue;
        // The new value comes out before the old one, while AddElement takes the old one first,
        // hence the swapped order in the next call.
        TDatabaseItem::StringFieldCompare(changes->Strings(ix), field, newValue, oldValue);
        AddElement(field, oldValue, newValue);
    }
    lvDiff->setUpdatesEnabled(true);
}

// ---- the server's difference ----

void TframeApplicationDiffWizardSummary::DoPrepareInterface(TDatabaseItem *aDatabaseItem, bool AReadOnly)
{
    TframeBaseWizardStep::DoPrepareInterface(aDatabaseItem, AReadOnly);
    if (!aDatabaseItem)
        return;
    TdmMain *module = aDatabaseItem->dmMain();
    if (!module)
        return;
    // Created before the procedure is opened, so the data set is closed after a failed open too.
    // It also has to live until ShowDifference has read the rows.
    const TCustomDataSetCloser closer(*module, 1);
    if (!module->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("LPC_ApplicationDiff"),
                                QStringLiteral("@Application_Id=") + QString::number(aDatabaseItem->Id()), 1, true))
        return;
    ShowDifference(*module->CustomDataSet(1));
}

void TframeApplicationDiffWizardSummary::ShowDifference(TClientDataSet &aResult)
{
    lvDiff->setUpdatesEnabled(false);
    ClearElements();
    // Both the number of columns and their names must match; any other result is shown in the
    // general form.
    const bool vehicles = aResult.FieldCount() == 2 && aResult.Fields(0).FieldName() == QLatin1String("Bus1_Name") &&
                          aResult.Fields(1).FieldName() == QLatin1String("Bus2_Name");
    if (vehicles) {
        const auto vehicle = [](int aNumber) { return QStringLiteral("Pojazd ") + QString::number(aNumber); };
        int number = 0;
        // The first pass only creates the rows "Pojazd 1", "Pojazd 2" and so on. The second counts
        // again from 1, so each result row finds the caption made for it.
        for (aResult.First(); !aResult.Eof(); aResult.Next())
            AddElement(vehicle(++number));
        number = 0;
        for (aResult.First(); !aResult.Eof(); aResult.Next()) {
            ++number;
            AddElementBeforeChange(vehicle(number), aResult.Fields(0).AsString());
            AddElementAfterChange(vehicle(number), aResult.Fields(1).AsString());
        }
    } else {
        for (int ix = 0; ix < aResult.FieldCount(); ++ix)
            AddElement(aResult.Fields(ix).FieldName());
        aResult.First();
        // Only with exactly two rows does the first one fill the "before" side. With a single row
        // the cursor stays on it and its values go to "after", leaving "before" empty, so each
        // non-empty field is marked red.
        if (aResult.RecordCount() == 2) {
            for (int ix = 0; ix < aResult.FieldCount(); ++ix)
                AddElementBeforeChange(aResult.Fields(ix).FieldName(), aResult.Fields(ix).AsString());
            aResult.Next();
        }
        // An empty result leaves the captions without values.
        if (!aResult.Eof())
            for (int ix = 0; ix < aResult.FieldCount(); ++ix)
                AddElementAfterChange(aResult.Fields(ix).FieldName(), aResult.Fields(ix).AsString());
    }
    lvDiff->setUpdatesEnabled(true);
}

// ---- walking the applications ----

void TframeApplicationDiffWizardSummary::SetGridDataSet(TClientDataSet *aDataSet)
{
    FGridDataSet = aDataSet;
    UpdateNavigationButtons();
}

void TframeApplicationDiffWizardSummary::InitializeDatabaseItem(const TVariantArray &AParams)
{
    TframeBaseWizardStep::InitializeDatabaseItem(AParams);
    int showHeader = 0;
    // Without the parameter the header keeps its present state; any value but 1 hides it.
    if (ParamAsInteger(QStringLiteral("ShowHeader"), AParams, showHeader))
        SetShowHeader(showHeader == 1);
    // A missing second parameter, or an object of another type, leaves no data set, and the
    // buttons then move nothing.
    FGridDataSet = AParams.size() > 1 ? dynamic_cast<TClientDataSet *>(AParams[1].AsObject()) : nullptr;
    UpdateNavigationButtons();
}

void TframeApplicationDiffWizardSummary::PrepareGUI()
{
    TframeBaseWizardStep::PrepareGUI();
    if (!Wizard)
        return;
    QPushButton *prior = Wizard->PriorButton();
    QPushButton *next = Wizard->SaveOrNextButton();
    for (QPushButton *button : {prior, next}) {
        button->show();
        // Drops all receivers of the click, the wizard's own included, so a click only walks the
        // applications. It also keeps a repeated PrepareGUI from connecting twice and moving two
        // records per click.
        disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    }
    next->setText(QStringLiteral("Dalej"));
    connect(prior, &QPushButton::clicked, this, [this]() { MoveApplication(false); });
    connect(next, &QPushButton::clicked, this, [this]() { MoveApplication(true); });
    UpdateNavigationButtons();
}

// Record numbers count from 1: with five records, the previous button is off at 1 and the next
// button at 5. It has to run after each change of the cursor or of the data set.
void TframeApplicationDiffWizardSummary::UpdateNavigationButtons()
{
    if (!Wizard || !FGridDataSet)
        return;
    Wizard->PriorButton()->setEnabled(FGridDataSet->RecNo() != 1);
    Wizard->SaveOrNextButton()->setEnabled(FGridDataSet->RecNo() != FGridDataSet->RecordCount());
}

// Moves the cursor first, then reloads the existing item from the new row and shows it again with
// the kept parameters. Without an item the cursor and the buttons have already moved, but nothing
// is reloaded.
void TframeApplicationDiffWizardSummary::MoveApplication(bool aForward)
{
    if (!FGridDataSet)
        return;
    if (aForward)
        FGridDataSet->Next();
    else
        FGridDataSet->Prior();
    UpdateNavigationButtons();
    TDatabaseItem *item = DatabaseItem();
    if (!item)
        return;
    const TField *id = FGridDataSet->FindField(QStringLiteral("id"));
    (void)item->ReadFromDatabase(id ? id->AsInteger() : 0);
    PrepareInterface(item, true, FParams);
}

void RegisterApplicationDiffSummary(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterCompareChanges([](TDatabaseItem &aItem, int aPriorId) -> TframeBaseEditor * {
        // Created without a parent and passed to the caller as a plain pointer; nothing here
        // deletes it. It is returned even when the comparison adds no rows.
        auto *summary = new TframeApplicationDiffWizardSummary;
        summary->CompareItems(&aItem, aPriorId);
        return summary;
    });
}
