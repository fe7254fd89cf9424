#pragma once

#include "platform/datetime/DateTime.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QRadioButton;
class TLPCCityCardValidDateParameters;

// One reduction row of the person editor as the validity choice sees it.
struct TCardReductionRow
{
    int ReductionId = 0;
    // The reduction's name as its row shows it.
    QString Name;
    // Ticked, or a reduction the resident holds already.
    bool InUse = false;
};

// One choosable end of a card's validity, shown by its radio button (owned by the dialog).
class TCardValidToItem
{
public:
    TDateTime ValidTo;
    QString Caption;
    QRadioButton *RadioButton = nullptr;
};

// The choices of a print: first the end without reductions, then one per reduction row in use
// that has a rule of its own in set 306. Empty when no row qualifies (nothing to ask).
std::vector<TCardValidToItem> CardValidToItems(const TLPCCityCardValidDateParameters &aParams,
                                               const QList<TCardReductionRow> &aReductions);
// The index preselected among aItems (at least two): the first reduction's, handed on to a later
// one while the preselected end is a date and the later one is unlimited or ends after the end
// without reductions.
int PreselectedCardValidTo(const std::vector<TCardValidToItem> &aItems);

// "Wybierz datę ważności karty": one radio button per item, "Wybierz" and "Anuluj".
class TfrmCardValidTo final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmCardValidTo)

public:
    TfrmCardValidTo(std::vector<TCardValidToItem> &aItems, QWidget *aParent = nullptr);
    ~TfrmCardValidTo() override;

    // The first checked item's end; false when none is checked.
    bool Chosen(TDateTime &aValidTo) const;

private:
    std::vector<TCardValidToItem> &FItems;
};

// Runs the validity dialog modally and answers its result; tests install one that answers it.
// Returns the one it replaces.
using TCardValidToRunner = std::function<int(TfrmCardValidTo &aForm)>;
TCardValidToRunner SetCardValidToRunner(TCardValidToRunner aRunner);

// Lets the clerk choose the validity end of a card before it is printed. True with aValidTo set to
// the choice, or untouched when no reduction asks for a choice; false when the clerk cancelled or
// the dialog could not be built or shown.
bool ChooseCardValidTo(const TLPCCityCardValidDateParameters &aParams, const QList<TCardReductionRow> &aReductions,
                       TDateTime &aValidTo, QWidget *aParent = nullptr);
