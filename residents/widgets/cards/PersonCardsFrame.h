#pragma once

#include "residents/widgets/cards/CardPrint.h"
#include "residents/widgets/cards/CardValidToChoice.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdmMain;
class TEmCardXPassanger;
class TLPCCityCardValidDateParameters;
class TPerson;

// What the cards tab needs of the person editor around it.
struct TPersonCardsHost
{
    // The person edited (the editor's working copy); nullptr before one is loaded.
    std::function<TPerson *()> Person;
    std::function<bool()> ReadOnly;
    std::function<TdmMain *()> DataModule;
    // The editor's validation, and the controls read back into the person.
    std::function<bool()> Validate;
    std::function<void()> ReadBack;
    // The person is to be written with the editor's save.
    std::function<void()> MarkChanged;
    // The rows of the reductions tab.
    std::function<QList<TCardReductionRow>()> Reductions;
    // The hosting editor window's caption.
    std::function<void(const QString &)> SetCaption;
};

// The person editor's "Karty" tab: the person's card assignments, one row each, and the actions on
// the selected one: add, change the validity, hand over, take back, block, delete an unissued one,
// duplicate an issued one, show it, and print its card face or mobile-application confirmation.
// Changes of assignments without a person stay in memory and are written with the person.
class TframePersonCards final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePersonCards)

public:
    // The print button as set 306's PrintCardAndConfirmation sets it up.
    TframePersonCards(const TLPCCityCardValidDateParameters &aCardParams, TPersonCardsHost aHost,
                      QWidget *aParent = nullptr);
    ~TframePersonCards() override;

    QTreeWidget *List() const { return lviewCard; }
    // Empties the list and fills it from the person's card assignments (all of them).
    void Fill();
    // The tab is shown: the selection rules over the current row.
    void tsCardShow();

    void tbtnCardInsertClick();
    void tbtnCardEditClick() { CardEdit(1); }
    void tbtnCardDeliveryClick() { CardEdit(2); }
    void tbtnCardReturnClick() { CardEdit(3); }
    void tbtnCardBlockedClick() { CardEdit(4); }
    // Opens the selected assignment in the assignment editor in a mode: 1 validity, 2 hand-over,
    // 3 return, 4 block.
    void CardEdit(int fParam);
    void tbtnCardDelClick();
    void tbtnCardPropertiesClick();
    void tbtnDuplicateClick();
    void SelectedCardItem(bool Selected);
    void lviewCardDblClick();
    void PrintCard(TCardPrintKind aKind);

private:
    QToolButton *ToolButton(const char *aName, int aImage, const QString &aHint);
    void SetUpPrintButton(int aPrintCardAndConfirmation);
    TEmCardXPassanger *SelectedAssignment() const;
    QTreeWidgetItem *AddRow(TEmCardXPassanger *aAssignment);
    static void ShowRow(QTreeWidgetItem *aRow, const TEmCardXPassanger &aAssignment);
    // A new assignment owned by the person, for its card; the person's id as Driver_ID.
    std::unique_ptr<TEmCardXPassanger> NewAssignment() const;
    // Appends aAssignment with a row of its own to the person's list.
    void AppendAssignment(std::unique_ptr<TEmCardXPassanger> aAssignment);
    void PersonChanged();

    const TLPCCityCardValidDateParameters &FCardParams;
    TPersonCardsHost FHost;
    QTreeWidget *lviewCard;
    QToolButton *tbtnCardPrint;
    QToolButton *tbtnCardInsert;
    QToolButton *tbtnCardDel;
    QToolButton *tbtnCardEdit;
    QToolButton *tbtnCardProperties;
    QToolButton *tbtnDuplicate;
    QToolButton *tbtnCardDelivery;
    QToolButton *tbtnCardReturn;
    QToolButton *tbtnCardBlocked;
    QMenu *ppmPrintCard = nullptr;
    // What the print button does of its own (nothing when it opens its menu).
    std::function<void()> FPrintAction;
};
