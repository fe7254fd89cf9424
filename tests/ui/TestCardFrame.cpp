/*
 * Builds a two-tab editor frame for a test card and moves values between the card and the
 * controls. DoPrepareInterface fills the controls, GetValuesFromInterface copies them back into
 * the card, and the hook set in the constructor marks the name field valid or not before
 * validation.
 */
#include "tests/ui/TestCardFrame.h"

#include "tests/ui/TestCard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// The edits, combo box and label start without a parent; adding them to the form layouts and the
// pages to Tabs gives them to Qt, which deletes them with the frame.
TTestCardFrame::TTestCardFrame(QWidget *aParent)
    : TframeBaseEditorEx(aParent), Tabs(new QTabWidget(this)), edCode(new QLineEdit), edName(new QLineEdit),
      cbKind(new QComboBox), lblName(new QLabel(QStringLiteral("Nazwa")))
{
    setObjectName(QStringLiteral("frameTestCard"));
    resize(480, 260);
    edCode->setObjectName(QStringLiteral("edCode"));
    edName->setObjectName(QStringLiteral("edName"));
    cbKind->setObjectName(QStringLiteral("cbKind"));
    // The position in this list is the card's Kind, 0 for the first entry and 1 for the second, so
    // reordering it changes what stored cards mean.
    cbKind->addItems({QStringLiteral("Zwykła"), QStringLiteral("Ulgowa")});

    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto *generalLayout = new QFormLayout(general);
    generalLayout->addRow(QStringLiteral("Kod"), edCode);
    generalLayout->addRow(QStringLiteral("Rodzaj"), cbKind);
    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("tsDetails"));
    auto *detailsLayout = new QFormLayout(details);
    detailsLayout->addRow(lblName, edName);
    Tabs->addTab(general, QStringLiteral("Ogólne"));
    Tabs->addTab(details, QStringLiteral("Szczegóły"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Tabs);

    // The text is trimmed first, so a name of blanks alone counts as empty.
    OnBeforeValidate = [this](QObject *) { SetControlValid(edName, !edName->text().trimmed().isEmpty()); };
    PrepareErrorList();
}

void TTestCardFrame::PrepareErrorList()
{
    // Clearing first keeps a repeated call from listing the name message twice.
    Errors().Clear();
    Errors().Add(edName, NameMessage);
}

void TTestCardFrame::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    // Counts each call, also one without a card, so tests can tell how often the frame was filled.
    ++PrepareCount;
    SetDatabaseItem(ADatabaseItem);
    // A null or foreign object leaves the controls as they were; the read-only state below is
    // applied all the same.
    if (const auto *card = dynamic_cast<const TTestCard *>(ADatabaseItem)) {
        edCode->setText(card->Code());
        edName->setText(card->Name());
        cbKind->setCurrentIndex(card->Kind());
    }
    SetReadOnlyToControls(AReadOnly);
}

void TTestCardFrame::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    if (auto *card = dynamic_cast<TTestCard *>(ADatabaseItem)) {
        card->SetCode(edCode->text());
        card->SetName(edName->text());
        card->SetKind(cbKind->currentIndex());
    }
}
