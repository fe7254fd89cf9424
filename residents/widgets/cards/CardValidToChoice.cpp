/*
 * Works out the ends of validity a card may get before it is printed and lets the clerk pick one.
 * ChooseCardValidTo builds the items from the reduction rows, runs the dialog over them through a
 * replaceable runner and hands back the checked item's end. The dialog keeps a reference to the
 * caller's vector and writes its radio buttons into it, so the vector must outlive the dialog and
 * keep its items meanwhile. A date part of 0 or less stands for unlimited validity.
 */
#include "residents/widgets/cards/CardValidToChoice.h"

#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/util/FormatSettings.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/seam/Seam.h"
#include "ui/editors/EditorMainWindow.h"

#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcCardValidTo, "tessaria.residents.cards")

constexpr int FormClientWidth = 300;
constexpr int ValidToMargin = 5;
constexpr int ValidToButtonWidth = 90;

// The runner is built on the first call and shared by the whole program, so a replacement holds
// for later dialogs too.
TSeam<TCardValidToRunner> &ValidToRunnerSeam()
{
    static TSeam<TCardValidToRunner> seam([](TfrmCardValidTo &aForm) { return aForm.exec(); });
    return seam;
}

QString ValidToText(TDateTime aValue)
{
    return aValue.DatePart() <= 0 ? QStringLiteral("bezterminowo") : DateToStr(TDateTime(aValue.DatePart()));
}

} // namespace

std::vector<TCardValidToItem> CardValidToItems(const TLPCCityCardValidDateParameters &aParams,
                                               const QList<TCardReductionRow> &aReductions)
{
    std::vector<TCardValidToItem> items;
    for (const TCardReductionRow &row : aReductions) {
        TDateTime validTo;
        if (!row.InUse || !aParams.GetReductionCardValidTo(row.ReductionId, validTo))
            continue;
        // The end without reductions goes in just before the first qualifying reduction, so the
        // list is either empty or has at least two items: of three rows, one not in use, one
        // without a rule and one with a rule, the last gives two items.
        if (items.empty()) {
            const TDateTime normal = aParams.GetNormalCardValidTo();
            items.push_back(
                {normal, QStringLiteral("%1 - mieszkaniec bez przypisanych ulg").arg(ValidToText(normal)), nullptr});
        }
        items.push_back(
            {validTo, QStringLiteral("%1 - mieszkaniec z ulgą %2").arg(ValidToText(validTo), row.Name), nullptr});
    }
    return items;
}

int PreselectedCardValidTo(const std::vector<TCardValidToItem> &aItems)
{
    if (aItems.size() < 2)
        return 0;
    const int normal = aItems.front().ValidTo.DatePart();
    int preselected = 1;
    for (int i = 2; i < static_cast<int>(aItems.size()); ++i) {
        const int candidate = aItems.at(i).ValidTo.DatePart();
        // A candidate is measured against the end without reductions, not against the one
        // preselected so far. With 100 for that end and 90, 120, 110 for the reductions the index
        // goes 1, 2, 3; an unlimited end, once preselected, is kept.
        if (aItems.at(preselected).ValidTo.DatePart() > 0 && (candidate <= 0 || candidate > normal))
            preselected = i;
    }
    return preselected;
}

TfrmCardValidTo::TfrmCardValidTo(std::vector<TCardValidToItem> &aItems, QWidget *aParent)
    : QDialog(aParent), FItems(aItems)
{
    setObjectName(QStringLiteral("frmCardValidTo"));
    setWindowTitle(QStringLiteral("Wybierz datę ważności karty"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // As wide as its longest choice (a reduction's long name included), so that every text shows
    // whole.
    int width = FormClientWidth;
    // Created and measured before any is placed, because all share the final width: a hint of 400
    // gives a dialog of 410.
    for (TCardValidToItem &item : FItems) {
        item.RadioButton = new QRadioButton(item.Caption, this);
        width = std::max(width, item.RadioButton->sizeHint().width() + 2 * ValidToMargin);
    }
    int top = ValidToMargin;
    for (TCardValidToItem &item : FItems) {
        item.RadioButton->setGeometry(ValidToMargin, top, width - 2 * ValidToMargin,
                                      item.RadioButton->sizeHint().height());
        // bottom() is the last pixel row inside the button, hence the 1: from 5 with height 20 it
        // is 24, and the next button starts at 25.
        top = item.RadioButton->geometry().bottom() + 1;
    }
    if (FItems.size() > 1)
        FItems.at(PreselectedCardValidTo(FItems)).RadioButton->setChecked(true);
    top += ValidToMargin;
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    const int buttonHeight = cancel->sizeHint().height();
    cancel->setGeometry(width - ValidToMargin - ValidToButtonWidth, top, ValidToButtonWidth, buttonHeight);
    auto *choose = new QPushButton(QStringLiteral("Wybierz"), this);
    choose->setObjectName(QStringLiteral("btnChoose"));
    choose->setGeometry(cancel->x() - 10 - ValidToButtonWidth, top, ValidToButtonWidth, buttonHeight);
    choose->setDefault(true);
    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(width, top + buttonHeight + ValidToMargin);
}

// The buttons die with the dialog while the items live on in the caller's vector, so their
// pointers are cleared.
TfrmCardValidTo::~TfrmCardValidTo()
{
    for (TCardValidToItem &item : FItems)
        item.RadioButton = nullptr;
}

bool TfrmCardValidTo::Chosen(TDateTime &aValidTo) const
{
    for (const TCardValidToItem &item : FItems)
        if (item.RadioButton && item.RadioButton->isChecked()) {
            aValidTo = item.ValidTo;
            return true;
        }
    return false;
}

TCardValidToRunner SetCardValidToRunner(TCardValidToRunner aRunner)
{
    return ValidToRunnerSeam().Set(std::move(aRunner));
}

bool ChooseCardValidTo(const TLPCCityCardValidDateParameters &aParams, const QList<TCardReductionRow> &aReductions,
                       TDateTime &aValidTo, QWidget *aParent)
{
    try {
        std::vector<TCardValidToItem> items = CardValidToItems(aParams, aReductions);
        if (items.empty())
            return true;
        // Declared after the items and so destroyed before them, as its destructor still writes
        // into the vector.
        TfrmCardValidTo form(items, aParent);
        IEditorMainWindow *main = EditorMainWindow();
        PlaceOverWindow(&form, main ? main->MainForm() : (aParent ? aParent->window() : nullptr));
        if (ValidToRunnerSeam().Get()(form) != QDialog::Accepted)
            return false;
        form.Chosen(aValidTo);
        return true;
    } catch (const std::exception &e) {
        // A set 306 without the items of its rules: the print is treated as cancelled.
        qCWarning(lcCardValidTo).noquote() << "card validity choice failed:" << e.what();
        return false;
    }
}
