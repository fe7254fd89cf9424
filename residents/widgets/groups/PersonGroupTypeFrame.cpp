/*
 * Shows a group type's name, description and protected flag and writes them back to an item.
 * DoPrepareInterface clears the form, fills it from the item and then settles what may be edited;
 * Validate checks the name, and GetValuesFromInterface copies the controls into the item it is
 * given. Unlike the group's frame it keeps no copy of the item, so the controls alone hold the
 * edited state.
 */
#include "residents/widgets/groups/PersonGroupTypeFrame.h"

#include "residents/model/PersonGroups.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/ControlTag.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TframePersonGroupType::TframePersonGroupType(QWidget *aParent)
    : TframeBaseEditor(aParent), edName(new QLineEdit(this)),
      cbReadOnly(new QCheckBox(QStringLiteral("tylko do odczytu"), this)), memDesc(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("framePersonGroupType"));
    resize(485, 143);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(NameMaxLength);
    SetControlTag(edName, RequiredControlTag);
    cbReadOnly->setObjectName(QStringLiteral("cbReadOnly"));
    memDesc->setObjectName(QStringLiteral("memDesc"));
    memDesc->setTabChangesFocus(true);
    // The handler also cuts a stored description over 500 characters when DoPrepareInterface puts
    // it into the memo.
    LimitPlainTextLength(memDesc, DescriptionMaxLength);
    auto *nameLabel = new QLabel(QStringLiteral("Nazwa"), this);
    nameLabel->setBuddy(edName);
    auto *descriptionLabel = new QLabel(QStringLiteral("Opis"), this);
    descriptionLabel->setBuddy(memDesc);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(cbReadOnly, 0, 1, Qt::AlignRight);
    layout->addWidget(edName, 1, 0, 1, 2);
    layout->addWidget(descriptionLabel, 2, 0);
    layout->addWidget(memDesc, 3, 0, 1, 2);
    layout->setRowStretch(3, 1);
    fErrors.Add(edName, QStringLiteral("Nazwa|Pole musi byc unikatowe oraz nie może być puste.|0"));
}

TframePersonGroupType::~TframePersonGroupType() = default;

// Leaves the form editable, the flag's check box included; DoPrepareInterface locks it again
// afterwards.
void TframePersonGroupType::Clear()
{
    edName->clear();
    cbReadOnly->setChecked(false);
    cbReadOnly->setVisible(true);
    cbReadOnly->setEnabled(true);
    memDesc->clear();
    SetReadOnlyToControls(false, edName);
    SetReadOnlyToControls(false, memDesc);
}

void TframePersonGroupType::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    Clear();
    SetDatabaseItem(DatabaseItem);
    bool readOnly = AReadOnly;
    // For a null item or one of another class the form stays empty and only AReadOnly decides
    // whether it can be edited.
    if (const auto *type = dynamic_cast<const PersonGroups::TPersonGroupType *>(DatabaseItem)) {
        FillControl(edName, type->Name(), NameMaxLength);
        cbReadOnly->setChecked(type->ReadOnly());
        memDesc->setPlainText(type->Description());
        // A protected type locks the fields even when the window was opened for editing.
        readOnly = readOnly || type->ReadOnly();
    }
    SetReadOnly(readOnly);
    SetReadOnlyToControls(readOnly, edName);
    SetReadOnlyToControls(readOnly, memDesc);
    // Has to follow Clear, which enables the box.
    cbReadOnly->setEnabled(false);
    if (!AReadOnly && !readOnly)
        MarkRequiredControls(RequiredControlTag);
}

void TframePersonGroupType::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *type = dynamic_cast<PersonGroups::TPersonGroupType *>(DatabaseItem);
    if (!type)
        return;
    type->SetName(edName->text());
    type->SetDescription(memDesc->toPlainText());
    // The box cannot be clicked, so this writes back the value loaded from the item, or false for
    // an empty form.
    type->SetReadOnly(cbReadOnly->isChecked());
}

bool TframePersonGroupType::Validate()
{
    // A name of spaces only counts as missing, though GetValuesFromInterface stores the text
    // untrimmed.
    const bool nameMissing = edName->text().trimmed().isEmpty();
    fErrors.SetFrameVisible(edName, nameMissing);
    if (nameMissing)
        fErrors.SetFocusOnFirstError();
    return !nameMissing;
}
