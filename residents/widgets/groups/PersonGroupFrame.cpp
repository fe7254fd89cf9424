/*
 * Fills the group form from an item, lets the user change it and writes the result back.
 * DoPrepareInterface copies the item into FPersonGroup and the controls; the pick list changes
 * FPersonGroup and the type field, not the item; GetValuesFromInterface later puts FPersonGroup
 * and then the edited texts into the target item. The enabled state of the "..." button decides
 * whether a type can be chosen: a typed key and a direct call both check it. The pick list reads
 * its pages through a paging driver into the module's data set, which is closed when the list
 * ends.
 */
#include "residents/widgets/groups/PersonGroupFrame.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "residents/model/PersonGroups.h"
#include "residents/widgets/groups/PersonGroupsPagination.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ControlTag.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolButton>

bool OpensTypeChoice(const QString &aKeyText)
{
    // Arrow keys and bare modifiers carry no text, so they fail here and keep their usual meaning.
    if (aKeyText.size() != 1)
        return false;
    const QChar key = aKeyText.at(0);
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return true;
    // Only ASCII is lowered: the Kelvin sign, for one, would otherwise become "k" and pass. It
    // also means that "ł" opens the list while "Ł" does not.
    const QChar lower = key.unicode() < 128 ? key.toLower() : key;
    if (lower >= QLatin1Char('a') && lower <= QLatin1Char('z'))
        return true;
    return QStringLiteral("óąćęłńśźż").contains(lower);
}

TframePersonGroup::TframePersonGroup(QWidget *aParent)
    : TframeBaseEditor(aParent), cbReadOnly(new QCheckBox(QStringLiteral("tylko do odczytu"), this)),
      edPersonGroupTypeName(new QLineEdit(this)), bitbtnChoicePersonGroupType(new QToolButton(this)),
      edName(new QLineEdit(this)), mDescription(new QPlainTextEdit(this)),
      cbTopOfList(new QCheckBox(QStringLiteral("Strona analityczna - pokaż na początku listy"), this)),
      FPersonGroup(Create<PersonGroups::TPersonGroup>())
{
    setObjectName(QStringLiteral("framePersonGroup"));
    resize(521, 266);
    cbReadOnly->setObjectName(QStringLiteral("cbReadOnly"));
    edPersonGroupTypeName->setObjectName(QStringLiteral("edPersonGroupTypeName"));
    edPersonGroupTypeName->setReadOnly(true);
    // The field is read-only, so a typed key cannot change its text; the filter turns the key into
    // a click on "..." instead.
    edPersonGroupTypeName->installEventFilter(this);
    SetControlTag(edPersonGroupTypeName, RequiredControlTag);
    bitbtnChoicePersonGroupType->setObjectName(QStringLiteral("bitbtnChoicePersonGroupType"));
    bitbtnChoicePersonGroupType->setText(QStringLiteral("..."));
    bitbtnChoicePersonGroupType->setToolTip(QStringLiteral("wybierz..."));
    edName->setObjectName(QStringLiteral("edName"));
    SetControlTag(edName, RequiredControlTag);
    mDescription->setObjectName(QStringLiteral("mDescription"));
    // Tab moves on to the next control instead of putting a tab character into the description.
    mDescription->setTabChangesFocus(true);
    mDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LimitPlainTextLength(mDescription, DescriptionMaxLength);
    cbTopOfList->setObjectName(QStringLiteral("cbTopOfList"));

    auto *typeLabel = new QLabel(QStringLiteral("Typ Grup"), this);
    typeLabel->setBuddy(edPersonGroupTypeName);
    auto *nameLabel = new QLabel(QStringLiteral("Nazwa"), this);
    nameLabel->setBuddy(edName);
    auto *descriptionLabel = new QLabel(QStringLiteral("Opis"), this);
    descriptionLabel->setBuddy(mDescription);
    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(2);
    typeRow->addWidget(edPersonGroupTypeName, 1);
    typeRow->addWidget(bitbtnChoicePersonGroupType);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(typeLabel, 0, 0);
    layout->addWidget(cbReadOnly, 0, 1, Qt::AlignRight);
    layout->addLayout(typeRow, 1, 0, 1, 2);
    layout->addWidget(nameLabel, 2, 0);
    layout->addWidget(edName, 3, 0, 1, 2);
    layout->addWidget(descriptionLabel, 4, 0);
    layout->addWidget(mDescription, 5, 0, 1, 2);
    layout->addWidget(cbTopOfList, 6, 0, 1, 2);
    // The description's row takes the extra height when the window grows.
    layout->setRowStretch(5, 1);

    connect(bitbtnChoicePersonGroupType, &QToolButton::clicked, this,
            &TframePersonGroup::bitbtnChoicePersonGroupTypeClick);
    fErrors.Add(edName, QStringLiteral("Nazwa|Pole nie może być puste ani powtarzalnie.|0"));
    fErrors.Add(edPersonGroupTypeName, QStringLiteral("Typ Grupy|Pole nie może być puste.|0"));
}

// Defined here because the header only forward declares the classes held by unique_ptr, and
// deleting them needs the full types.
TframePersonGroup::~TframePersonGroup() = default;

int TframePersonGroup::ParentLeft() const
{
    // window() returns the frame itself when it has no hosting window, hence the comparison with
    // this.
    const QWidget *window = this->window();
    return window && window != this && window->isWindow() ? window->x() : -1;
}

int TframePersonGroup::ParentTop() const
{
    const QWidget *window = this->window();
    return window && window != this && window->isWindow() ? window->y() : -1;
}

void TframePersonGroup::Clear()
{
    // The private copy is emptied together with the controls, so no type or flag of an earlier
    // item reaches the next one through GetValuesFromInterface.
    FPersonGroup->Clear();
    FPersonGroupTypeID = 0;
    edPersonGroupTypeName->clear();
    SetReadOnlyToControls(true, edPersonGroupTypeName);
    bitbtnChoicePersonGroupType->setEnabled(false);
    edName->clear();
    // 32767 is QLineEdit's default; the limit of 60 comes back with the FillControl call in
    // DoPrepareInterface.
    edName->setMaxLength(32767);
    SetReadOnlyToControls(false, edName);
    mDescription->clear();
    cbReadOnly->setChecked(false);
    cbTopOfList->setChecked(false);
}

void TframePersonGroup::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    // Clear must run before the filling below, as it empties the same controls and enables the
    // name field.
    Clear();
    SetDatabaseItem(DatabaseItem);
    bool readOnly = AReadOnly;
    // A null item or one of another class fails the cast and leaves the form empty.
    if (const auto *group = dynamic_cast<const PersonGroups::TPersonGroup *>(DatabaseItem)) {
        FPersonGroup->Assign(group);
        // The group holds only the type's id, so the name is read from the database. With no id,
        // or when the read fails, the type field stays empty and Validate reports it as missing.
        if (group->GroupType_ID() > 0) {
            const std::unique_ptr<PersonGroups::TPersonGroupType> type = Create<PersonGroups::TPersonGroupType>();
            if (type->ReadFromDatabase(group->GroupType_ID())) {
                edPersonGroupTypeName->setText(type->Name());
                FPersonGroupTypeID = type->Id();
            }
        }
        FillControl(edName, group->Name().left(NameMaxLength), NameMaxLength);
        mDescription->setPlainText(group->Description().left(DescriptionMaxLength));
        cbReadOnly->setChecked(group->ReadOnly());
        cbTopOfList->setChecked(group->ReadOnly() || group->TopOfList());
        // Either reason is enough: an editable window (AReadOnly false) over a protected group
        // still gives true, which locks the fields and the button below.
        readOnly = readOnly || group->ReadOnly();
    }
    cbReadOnly->setEnabled(false);
    SetReadOnly(readOnly);
    // The type field stays read-only in an editable window too, since its text has to match the
    // type id chosen from the list.
    SetReadOnlyToControls(true, edPersonGroupTypeName);
    SetReadOnlyToControls(readOnly, edName);
    SetReadOnlyToControls(readOnly, mDescription);
    cbTopOfList->setEnabled(!readOnly);
    bitbtnChoicePersonGroupType->setEnabled(!readOnly);
    if (!readOnly)
        MarkRequiredControls(RequiredControlTag);
}

bool TframePersonGroup::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // Only keys that open the list are taken; Tab, arrows and the like go on to the base class.
    if (aWatched == edPersonGroupTypeName && aEvent->type() == QEvent::KeyPress &&
        OpensTypeChoice(static_cast<QKeyEvent *>(aEvent)->text())) {
        if (bitbtnChoicePersonGroupType->isEnabled())
            bitbtnChoicePersonGroupType->click();
        // The key is swallowed even when the button is disabled, so in a read-only window it does
        // nothing.
        return true;
    }
    return TframeBaseEditor::eventFilter(aWatched, aEvent);
}

void TframePersonGroup::bitbtnChoicePersonGroupTypeClick()
{
    // click() on a disabled button does nothing, but this method is public and can be called
    // directly. The check also stops a second call while the list is open, as the button is
    // disabled until then.
    if (!bitbtnChoicePersonGroupType->isEnabled())
        return;
    bitbtnChoicePersonGroupType->setEnabled(false);
    // The guards run in reverse order on every return: the data set is closed and forgotten first,
    // then the button is enabled. The form is declared after both, so it is gone before its data
    // set closes.
    const auto enableAgain = qScopeGuard([this] { bitbtnChoicePersonGroupType->setEnabled(true); });
    TdmMain *module = dmMain() ? dmMain() : GlobaldmMain();
    if (!module)
        return;
    FPersonGroupTypeDataSet = module->cdsStoredProcPersonGroupType;
    const auto forget = qScopeGuard([this, module] {
        module->DataSetClose(FPersonGroupTypeDataSet);
        FPersonGroupTypeDataSet = nullptr;
    });
    // The driver is created at the first use and kept by the frame for later openings.
    if (!FPersonGroupTypesPagination)
        FPersonGroupTypesPagination = std::make_unique<TPersonGroupTypePagination>();
    TPersonGroupTypePagination &driver = *FPersonGroupTypesPagination;
    TfrmChoiceGrid form;
    {
        const TBusyCursor busy;
        form.setWindowTitle(QStringLiteral("Wybierz typ grupę"));
        TStringList fields;
        AddChoiceFields(fields, {"Name=Nazwa", "Description=Opis"});
        form.Initialize(FPersonGroupTypeDataSet, &fields, QStringLiteral("Typy grup mieszkańców"), nullptr, {}, false,
                        false, nullptr, true, false);
        // The driver needs its module and data set before the requery below, because it loads no
        // page while either is missing.
        driver.SetdmMain(module);
        driver.SetDataset(FPersonGroupTypeDataSet);
        TframePagination &pager = *form.Pagination();
        pager.show();
        pager.SetPage(1);
        pager.SetDefaultPagination();
        BindPagination(pager, driver);
        BindGridPagination(*form.GridWithSearch(), driver);
        pager.DoDataSetRequery();
        form.GridWithSearch()->AutosizeGridColumns();
        // Runs after the first page has been loaded, so that there are rows to look through for
        // the group's current type.
        LocateChoiceId(FPersonGroupTypeDataSet, FPersonGroup->GroupType_ID());
    }
    if (form.Execute() != QDialog::Accepted)
        return;
    // Cancelling returned above, so FPersonGroup changes only on OK. The values are read here
    // while the data set is still open.
    FPersonGroup->SetGroupType_ID(form.GetValue(QStringLiteral("ID")).AsInteger());
    FPersonGroup->SetChanged(true);
    FPersonGroupTypeID = FPersonGroup->GroupType_ID();
    edPersonGroupTypeName->setText(form.GetValue(QStringLiteral("Name")).AsString());
    ControlChanged(edPersonGroupTypeName);
}

void TframePersonGroup::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *group = dynamic_cast<PersonGroups::TPersonGroup *>(DatabaseItem);
    if (!group)
        return;
    // Assign comes first, as it carries over what has no editable control here, such as the chosen
    // type; after the edited values it would overwrite them.
    group->Assign(FPersonGroup.get());
    group->SetName(edName->text());
    group->SetDescription(mDescription->toPlainText());
    group->SetTopOfList(cbTopOfList->isChecked());
}

bool TframePersonGroup::Validate()
{
    const bool nameMissing = edName->text().trimmed().isEmpty();
    const bool typeMissing = edPersonGroupTypeName->text().trimmed().isEmpty();
    // Both frames are set on each call, so a mark left from an earlier attempt goes away once its
    // field is filled.
    fErrors.SetFrameVisible(edName, nameMissing);
    fErrors.SetFrameVisible(edPersonGroupTypeName, typeMissing);
    if (nameMissing || typeMissing)
        fErrors.SetFocusOnFirstError();
    return !nameMissing && !typeMissing;
}
