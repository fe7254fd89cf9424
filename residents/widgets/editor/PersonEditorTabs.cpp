// The person editor's group memberships and data-sharing tabs, the toolbars of the lists, the tab
// change and the read-only state of the toolbars.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/objects/DatabaseItemList.h"
#include "core/util/UserMessages.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonGroups.h"
#include "residents/widgets/applicants/ApplicantPersonsFrame.h"
#include "residents/widgets/editor/MessagePreview.h"
#include "residents/widgets/editor/PersonEditorLists.h"
#include "ui/widgets/IconTable.h"
#include "ui/widgets/UpdatesLock.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Builds the person editor's list sheets with a column of buttons beside each toolbar list, and
// keeps those buttons in step with the rows, the selection and the read-only state. The contents
// come late: the first change to a sheet other than tabMain, tsReduction or tsWWW goes through
// EnsureSheetContents, which makes the controls and then fills them from FPerson. A group row is
// tied to its membership object through SetReportRowItem, so the click handlers change the row and
// the person's list together and then call SetModified.
QWidget *TframePersonEditor::SheetToolbar(QTreeWidget *aList, const QList<QToolButton *> &aButtons)
{
    // A plain column of flat buttons: a tool bar's own machinery (moving, overflow) is of no use on a
    // sheet and costs more to build than the sheet's list.
    auto *tools = new QWidget;
    auto *column = new QVBoxLayout(tools);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);
    for (QToolButton *button : aButtons)
        column->addWidget(button);
    // The stretch after the last button takes the spare height and holds the buttons together at
    // the top.
    column->addStretch(1);
    auto *panel = new QWidget;
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    // The list still sits in its sheet's layout, so it is taken out there before the panel's
    // layout adopts it. It therefore needs a parent with a layout at this point. The returned
    // panel has no parent yet; the caller adds it to the sheet.
    aList->parentWidget()->layout()->removeWidget(aList);
    layout->addWidget(aList, 1);
    return panel;
}

// Each toolbar sheet is made in the same order: buttons, list columns, then the panel that joins
// them. The signals are connected last, when the buttons exist, because the handlers use them
// without a null check.
void TframePersonEditor::BuildTabSheets()
{
    BuildDocumentSheets();
    tbtnGroupInsert = PersonEditorToolButton("tbtnGroupInsert", ggInsert, QStringLiteral("Dodaj pozycję"));
    tbtnGroupDelete = PersonEditorToolButton("tbtnGroupDelete", ggDelete, QStringLiteral("Usuń pozycję"));
    tbtnGroupProperties =
        PersonEditorToolButton("tbtnGroupProperties", ggProperties, QStringLiteral("Właściwości pozycji"));
    SetUpReportList(lviewGroups, {QStringLiteral("Grupa"), QStringLiteral("Opis"), QStringLiteral("Typ")});
    tabGroups->layout()->addWidget(SheetToolbar(lviewGroups, {tbtnGroupInsert, tbtnGroupDelete, tbtnGroupProperties}));

    tbtnJobInsert = PersonEditorToolButton("tbtnJobInsert", ggInsert, QStringLiteral("Dodaj pozycję"));
    tbtnJobDelete = PersonEditorToolButton("tbtnJobDelete", ggDelete, QStringLiteral("Usuń pozycję"));
    tbtnJobEdit = PersonEditorToolButton("tbtnJobEdit", ggEdit, QStringLiteral("Edytuj pozycję"));
    tbtnJobProperties =
        PersonEditorToolButton("tbtnJobProperties", ggProperties, QStringLiteral("Właściwości pozycji"));
    SetUpReportList(lvJobHistory, {QStringLiteral("Firma zatrudniająca"), QStringLiteral("Data rozpoczęcia"),
                                   QStringLiteral("Data zakończenia/zmiany"), QStringLiteral("Rodzaj zatrudnienia"),
                                   QStringLiteral("Procent etatu"), QStringLiteral("Informacje o systemie pracy")});
    tsWorkHistory->layout()->addWidget(
        SheetToolbar(lvJobHistory, {tbtnJobInsert, tbtnJobDelete, tbtnJobEdit, tbtnJobProperties}));

    tbtnOSKInsert = PersonEditorToolButton("tbtnOSKInsert", ggInsert, QStringLiteral("Dodaj pozycję"));
    tbtnOSKDelete = PersonEditorToolButton("tbtnOSKDelete", ggDelete, QStringLiteral("Usuń pozycję"));
    tbtnOSKEdit = PersonEditorToolButton("tbtnOSKEdit", ggEdit, QStringLiteral("Edytuj pozycję"));
    tbtnOSKProperties =
        PersonEditorToolButton("tbtnOSKProperties", ggProperties, QStringLiteral("Właściwości pozycji"));
    SetUpReportList(lvOSKHistory, {QStringLiteral("OSK"), QStringLiteral("Data przypisania")});
    tsOSKHistry->layout()->addWidget(
        SheetToolbar(lvOSKHistory, {tbtnOSKInsert, tbtnOSKDelete, tbtnOSKEdit, tbtnOSKProperties}));

    tbtnDataShareProperties = PersonEditorToolButton("tbtnDataShareProperties", ggProperties);
    tbtnDataShareProperties->setText(QStringLiteral("Właściwości"));
    tbtnDataShareInsert = PersonEditorToolButton("tbtnDataShareInsert", ggInsert);
    tbtnDataShareInsert->setText(QStringLiteral("Dodaj"));
    tbtnDataShareDelete = PersonEditorToolButton("tbtnDataShareDelete", ggDelete);
    tbtnDataShareDelete->setText(QStringLiteral("Usuń"));
    tbtnDataShareEdit = PersonEditorToolButton("tbtnDataShareEdit", ggEdit);
    tbtnDataShareEdit->setText(QStringLiteral("Edytuj"));
    SetUpReportList(lvDataShare, {QStringLiteral("Data udostępnienia\n"), QStringLiteral("Odbiorca"),
                                  QStringLiteral("Zakres udostępnienia")});
    tsDataShare->layout()->addWidget(SheetToolbar(
        lvDataShare, {tbtnDataShareProperties, tbtnDataShareInsert, tbtnDataShareDelete, tbtnDataShareEdit}));

    // This list gets no toolbar and stays directly in its sheet's layout, which is where
    // BuildMessagePreview later takes it from.
    SetUpReportList(lvEmailSmsHistory,
                    {QStringLiteral("Data"), QStringLiteral("Wysłana przez"), QStringLiteral("Tytuł")});
    lvEmailSmsHistory->setColumnWidth(0, 140);
    lvEmailSmsHistory->setColumnWidth(1, 140);

    connect(tbtnGroupInsert, &QToolButton::clicked, this, &TframePersonEditor::GroupInsertClick);
    connect(tbtnGroupDelete, &QToolButton::clicked, this, &TframePersonEditor::GroupDeleteClick);
    connect(tbtnGroupProperties, &QToolButton::clicked, this, &TframePersonEditor::GroupPropertiesClick);
    connect(lviewGroups, &QTreeWidget::itemSelectionChanged, this, &TframePersonEditor::GroupSelectionChanged);
    // A double click does the work of the properties button. The button's enabled state is the
    // guard, since GroupPropertiesClick does not test it itself.
    connect(lviewGroups, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (tbtnGroupProperties->isEnabled())
            GroupPropertiesClick();
    });
    // The work and OSK lists share one set of Action handlers, so a handler has to find out which
    // of the two lists is meant.
    for (QToolButton *insert : {tbtnJobInsert, tbtnOSKInsert})
        connect(insert, &QToolButton::clicked, this, &TframePersonEditor::ActionInsertClick);
    for (QToolButton *edit : {tbtnJobEdit, tbtnOSKEdit})
        connect(edit, &QToolButton::clicked, this, &TframePersonEditor::ActionEditClick);
    for (QToolButton *remove : {tbtnJobDelete, tbtnOSKDelete})
        connect(remove, &QToolButton::clicked, this, &TframePersonEditor::ActionDeleteClick);
    for (QToolButton *properties : {tbtnJobProperties, tbtnOSKProperties})
        connect(properties, &QToolButton::clicked, this, &TframePersonEditor::ActionPropertiesClick);
    for (QTreeWidget *list : {lvJobHistory, lvOSKHistory}) {
        connect(list, &QTreeWidget::itemSelectionChanged, this, &TframePersonEditor::ActionSelectionChanged);
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] {
            // One lambda serves both lists, so it asks IsOSKHistory which edit button decides
            // whether the double click counts.
            QToolButton *edit = IsOSKHistory() ? tbtnOSKEdit : tbtnJobEdit;
            if (edit->isEnabled())
                ActionEditClick();
        });
    }
    connect(lvDataShare, &QTreeWidget::itemSelectionChanged, this, &TframePersonEditor::DataShareSelectionChanged);
    // Nothing to show or edit is shared yet: the double click stays with the edit button's state.
    connect(lvDataShare, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (tbtnDataShareEdit->isEnabled())
            tbtnDataShareEdit->click();
    });
    connect(lvEmailSmsHistory, &QTreeWidget::itemSelectionChanged, this, &TframePersonEditor::EmailSmsSelected);
}

// The message preview under the history list, made when the history is first shown.
void TframePersonEditor::BuildMessagePreview()
{
    // The pointer doubles as the built flag: a repeated call returns before it can move the list
    // out of its splitter.
    if (CEFWindowParentFrame)
        return;
    tsEmailSmsHistory->layout()->removeWidget(lvEmailSmsHistory);
    CEFWindowParentFrame = new TMessagePreview;
    // Never typed into, whatever the frame's state.
    CEFWindowParentFrame->setReadOnly(true);
    splEmailSms = new QSplitter(Qt::Vertical);
    splEmailSms->setObjectName(QStringLiteral("splEmailSms"));
    splEmailSms->addWidget(lvEmailSmsHistory);
    splEmailSms->addWidget(CEFWindowParentFrame);
    // Index 1 is the preview, so height gained by a later resize goes to it and not to the list.
    splEmailSms->setStretchFactor(1, 1);
    tsEmailSmsHistory->layout()->addWidget(splEmailSms);
    // Made on a sheet already shown, the splitter would size its halves while they are still hidden
    // and leave the list all the room: the list takes its own height, the preview the rest.
    splEmailSms->show();
    // Forces the layout to run now; without it the height read next would not yet be the
    // splitter's place on the sheet.
    tsEmailSmsHistory->layout()->activate();
    const int height = splEmailSms->height();
    // The list gets at most half. With a hint of 200 and a height of 600 the sizes are 200 and
    // 400; with a height of 300 they are 150 and 150.
    const int list = std::min(lvEmailSmsHistory->sizeHint().height(), height / 2);
    splEmailSms->setSizes({list, height - list});
}

// ---- loading ----

void TframePersonEditor::EnsureSheetContents()
{
    // Once built, the sheets are not loaded again from here, so rows changed by the user in the
    // meantime stay as they are.
    if (fSheetContentsBuilt)
        return;
    const TUpdatesLock lock(*this);
    BuildSheetContents();
    // Without a person the controls exist but stay empty; the rest of this method reads FPerson.
    if (!FPerson)
        return;
    // What the loading does for the sheets, done now for the loaded person; the cards' dialogs
    // offer the reduction rows, so these are built too.
    const TFillingControls filling(*this);
    // The flag takes the result of the attempt, so rows that could not be built are not recorded
    // as loaded.
    if (!fReductionLoaded && ReductionSheetVisible())
        fReductionLoaded = TryBuildReductionRows();
    LoadSheetContents();
    // The three sheets left out are the ones PageControlChange opens without calling this method.
    // The general read-only pass comes before ApplySheetToolbarState so that the finer button
    // rules have the last word.
    for (QWidget *sheet : std::as_const(fSheets))
        if (sheet != tabMain && sheet != tsReduction && sheet != tsWWW)
            SetReadOnlyToControls(ReadOnly(), sheet);
    ApplySheetToolbarState();
    const int personType = FPerson->GetPersonType();
    // The panel is for the two types that GetValuesFromInterface can switch between through
    // cboxNotSityPerson.
    panDocumentsApplicant->setVisible(personType == TPerson::ptResident || personType == TPerson::ptCardRefused);
}

// Needs FPerson and the built controls. The message history is not filled here but when its sheet
// is shown.
void TframePersonEditor::LoadSheetContents()
{
    LoadTabLists();
    LoadCardSheet();
}

// Memberships marked deleted stay in the person's list and merely get no row. AddGroupRow reads
// the database for each remaining one, up to twice: once for the group and once for its type.
void TframePersonEditor::LoadTabLists()
{
    LoadDocumentRows();
    FillActionRows();
    lviewGroups->clear();
    for (TDatabaseItem *item : *FPerson->PersonGroupXDriverList()) {
        auto *membership = static_cast<TPersonGroupXDriver *>(item);
        if (!membership->Deleted())
            AddGroupRow(membership);
    }
}

void TframePersonEditor::ApplyToolbarState()
{
    const bool editable = NotReadOnly();
    edDriverPlace->setReadOnly(ReadOnly());
    // A button that is already off stays off, whatever the reason. This step can switch it off for
    // a read-only frame but does not switch it on.
    if (BitBtnPlaceClear->isEnabled())
        BitBtnPlaceClear->setEnabled(editable);
    BitBtnPlace->setEnabled(editable);
    if (gbPersonInfo) {
        // The company fields stay closed to typing even in an editable frame; only the buttons
        // beside them follow the state.
        edDriverCompany->setReadOnly(true);
        edDriverCompanyGov->setReadOnly(true);
        for (QToolButton *button : {BitBtnCompany, BitBtnCompanyGov, btnClearCompany})
            if (button->isEnabled())
                button->setEnabled(editable);
    }
    // Before the sheets are built their buttons do not exist. EnsureSheetContents makes the same
    // call itself once they do.
    if (fSheetContentsBuilt)
        ApplySheetToolbarState();
}

void TframePersonEditor::ApplySheetToolbarState()
{
    const bool editable = NotReadOnly();
    // The preview (once made) is never typed into, nor are the lists, whatever the frame's state.
    if (CEFWindowParentFrame)
        CEFWindowParentFrame->setReadOnly(true);
    for (QTreeWidget *list : {lviewGroups, lvJobHistory, lvOSKHistory, lvDataShare, lvEmailSmsHistory})
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QToolButton *button : {tbtnJobInsert, tbtnJobDelete, tbtnJobEdit})
        button->setEnabled(editable);
    // A hidden group tab keeps its buttons off. For a visible tab with three rows in a read-only
    // frame, insert and delete are off and properties stays on, since it does not depend on
    // editing.
    const bool groups = PageControl->isTabVisible(PageControl->indexOf(tabGroups));
    const bool rows = lviewGroups->topLevelItemCount() > 0;
    tbtnGroupInsert->setEnabled(editable && groups);
    tbtnGroupDelete->setEnabled(editable && rows && groups);
    tbtnGroupProperties->setEnabled(rows && groups);
    tbtnDataShareInsert->setEnabled(editable);
    // Clearing an empty selection emits no signal, so the handler is called directly to set the
    // buttons in either case.
    lvDataShare->clearSelection();
    DataShareSelectionChanged();
    ApplyDocumentToolbarState();
}

// ---- the tab change ----

void TframePersonEditor::PageControlChange()
{
    if (!FPerson)
        return;
    QWidget *sheet = PageControl->currentWidget();
    // The contents must exist before the branches below, because the selection handlers use the
    // lists and buttons at once.
    if (sheet != tabMain && sheet != tsReduction && sheet != tsWWW)
        EnsureSheetContents();
    if (sheet == tsEmailSmsHistory) {
        LoadEmailSmsHistory();
    } else if (sheet == tabGroups) {
        GroupSelectionChanged();
    } else if (sheet == tsWorkHistory || sheet == tsOSKHistry) {
        // One handler covers both history sheets, as their lists share the Action handlers.
        ActionSelectionChanged();
    } else if (sheet == tsDataShare) {
        DataShareSelectionChanged();
    } else if (sheet == tsCard || sheet == tsEmCards) {
        CardSheetShown(sheet);
    } else if (sheet == tabDocuments || sheet == tsKategorie) {
        DocumentSheetShown(sheet);
    } else if (sheet == tsReduction) {
        ReductionSheetActivated();
    }
}

// ---- group memberships ----

bool TframePersonEditor::AddGroupRow(TPersonGroupXDriver *aMembership)
{
    std::unique_ptr<PersonGroups::TPersonGroup> group = Create<PersonGroups::TPersonGroup>();
    group->SetdmMain(dmMain());
    QString typeName;
    // The row's texts are read by id: first the group, then its type. A failed type read does not
    // stop the row; it only leaves the type column empty.
    if (group->ReadFromDatabase(aMembership->PersonGroup_ID()) && group->GroupType_ID() > 0) {
        std::unique_ptr<PersonGroups::TPersonGroupType> type = Create<PersonGroups::TPersonGroupType>();
        type->SetdmMain(dmMain());
        if (type->ReadFromDatabase(group->GroupType_ID()))
            typeName = type->Name();
    }
    // Duplicates are judged by the shown name and type, not by id: the same name under another
    // type is accepted. A row whose membership is marked deleted does not block a new one.
    for (int i = 0; i < lviewGroups->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lviewGroups->topLevelItem(i);
        const auto *listed = ReportRowItem<TPersonGroupXDriver>(row);
        if ((!listed || !listed->Deleted()) && row->text(0) == group->Name() && row->text(2) == typeName)
            return false;
    }
    auto *row = new QTreeWidgetItem(lviewGroups, {group->Name(), group->Description(), typeName});
    // The row only refers to the membership; ownership stays with the caller or the person's list.
    SetReportRowItem(row, aMembership);
    lviewGroups->setCurrentItem(row);
    tbtnGroupDelete->setEnabled(NotReadOnly() && row->isSelected());
    tbtnGroupProperties->setEnabled(row->isSelected());
    return true;
}

void TframePersonEditor::GroupInsertClick()
{
    std::unique_ptr<TPersonGroupXDriver> membership =
        Create<TPersonGroupXDriver>(static_cast<TDatabaseItem *>(FPerson.get()));
    membership->SetPerson_ID(FPerson->Id());
    // A cancelled dialog or a duplicate ends here. AddGroupRow refuses before it makes a row, so
    // nothing refers to the membership that is destroyed on return, and the person is not marked
    // as modified.
    if (!membership->UserInsert({}, -1, -1) || !AddGroupRow(membership.get()))
        return;
    // Moving the unique_ptr passes on the ownership but leaves the object where it is, so the
    // reference held by the row stays valid.
    FPerson->PersonGroupXDriverList()->Add(std::move(membership));
    SetModified(true);
}

void TframePersonEditor::GroupDeleteClick()
{
    QTreeWidgetItem *row = lviewGroups->currentItem();
    if (!row || !AskYesNo(QStringLiteral("Usunąć wpis?")))
        return;
    // The membership is only marked, not removed from the person's list; LoadTabLists skips it
    // from then on.
    if (auto *membership = ReportRowItem<TPersonGroupXDriver>(row))
        membership->SetDeleted(true);
    // Deleting the item also takes it out of the tree. The buttons are then set from whatever row
    // is selected now.
    delete row;
    SetModified(true);
    const bool selected = lviewGroups->topLevelItemCount() > 0 && ReportListRowSelected(lviewGroups);
    tbtnGroupDelete->setEnabled(NotReadOnly() && selected);
    tbtnGroupProperties->setEnabled(selected);
}

void TframePersonEditor::GroupPropertiesClick()
{
    if (auto *membership = ReportRowItem<TPersonGroupXDriver>(lviewGroups->currentItem()))
        membership->UserShowProperty({}, -1, -1);
}

void TframePersonEditor::GroupSelectionChanged()
{
    const bool selected = ReportListRowSelected(lviewGroups);
    const bool rows = lviewGroups->topLevelItemCount() > 0;
    // Delete needs an editable frame, while properties needs just a selected row.
    tbtnGroupDelete->setEnabled(selected && NotReadOnly() && rows);
    tbtnGroupProperties->setEnabled(selected && rows);
}

// ---- data sharing ----

void TframePersonEditor::DataShareSelectionChanged()
{
    const bool selected = ReportListRowSelected(lvDataShare);
    tbtnDataShareDelete->setEnabled(selected && NotReadOnly());
    tbtnDataShareEdit->setEnabled(selected && NotReadOnly());
    tbtnDataShareProperties->setEnabled(selected);
}

// ---- the applicant tab of an applicant ----

void TframePersonEditor::LoadApplicantPersons()
{
    // The frame is made once, as a child of tsWWW, and reused; PrepareInterface runs on each call
    // so that it shows the current person.
    if (!frameApplicantPersons) {
        frameApplicantPersons = new TframeApplicantPersons(tsWWW);
        tsWWW->layout()->addWidget(frameApplicantPersons);
    }
    frameApplicantPersons->raise();
    frameApplicantPersons->show();
    // Without a dmMain of its own the editor falls back to the person's. FPerson must be set, as
    // it is read without a check.
    frameApplicantPersons->PrepareInterface(FPerson->Id(), dmMain() ? dmMain() : FPerson->dmMain());
}
