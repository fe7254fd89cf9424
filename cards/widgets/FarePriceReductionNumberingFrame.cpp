/*
 * Shows one docked numbering editor at a time, for one of four order types. The four view methods
 * differ only in the order type, panel member and object name they hand to ShowView, which frees
 * the old panel, reloads the shared numbering and docks an editor in a new panel. The numbering
 * object outlives the panels, so a view overwrites its date and order type and reads it again.
 */
#include "cards/widgets/FarePriceReductionNumberingFrame.h"

#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/DBClassesFarePriceReductionNumberingHelper.h"
#include "cards/widgets/TFarePriceReductionNumberingEditorFrame.h"
#include "platform/datetime/DateTime.h"
#include "ui/editors/BaseEditorForm.h"

#include <QVBoxLayout>

TframeFarePriceReductionNumbering::TframeFarePriceReductionNumbering(QWidget *aParent, TdmMain *aModule)
    : QWidget(aParent), FdmMain(aModule)
{
    setObjectName(QStringLiteral("frameFarePriceReductionNumbering"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TframeFarePriceReductionNumbering::~TframeFarePriceReductionNumbering()
{
    // No save question while the page goes.
    for (QWidget *panel : {frameBuses, frameStationary, frameCard, frameReliefTicket})
        if (panel)
            for (auto *editor : panel->findChildren<TframeFarePriceReductionNumberingEditor *>())
                editor->DetachEditorForm();
    // Runs in the body, before the members go, so the editors are deleted while fNumbering still
    // exists.
    FreeFrames();
}

TframeFarePriceReductionNumberingEditor *TframeFarePriceReductionNumbering::Editor() const
{
    // ShowView frees the other panels before it makes one, so the first panel found is the one
    // shown.
    for (QWidget *panel : {frameCard, frameBuses, frameStationary, frameReliefTicket})
        if (panel)
            return panel->findChild<TframeFarePriceReductionNumberingEditor *>();
    return nullptr;
}

void TframeFarePriceReductionNumbering::FreeFrames()
{
    for (QWidget **panel : {&frameBuses, &frameStationary, &frameCard, &frameReliefTicket}) {
        if (!*panel)
            continue;
        if (auto *window = (*panel)->findChild<TfrmBaseEditor *>(QString(), Qt::FindDirectChildrenOnly)) {
            // EditorFormDestroy works on a live editor, so it comes before the delete of the
            // window that holds it.
            if (auto *editor = window->findChild<TframeFarePriceReductionNumberingEditor *>())
                editor->EditorFormDestroy();
            delete window;
        }
        delete *panel;
        *panel = nullptr;
    }
}

void TframeFarePriceReductionNumbering::ShowView(int aOrderType, QWidget *&aPanel, const char *aName)
{
    FreeFrames();
    if (!fNumbering) {
        fNumbering = Create<TFarePriceReductionNumbering>();
        fNumbering->SetdmMain(FdmMain);
    }
    // The read depends on both values, so they are set before it.
    fNumbering->SetDate(Date());
    fNumbering->SetOrderType(aOrderType);
    (void)fNumbering->ReadFromDatabase(0);
    // Written through the reference into the caller's member, which is where Editor and FreeFrames
    // look for it.
    aPanel = new QWidget(this);
    aPanel->setObjectName(QLatin1String(aName));
    layout()->addWidget(aPanel);
    ShowNumberingEditor(*fNumbering, aPanel);
}

void TframeFarePriceReductionNumbering::SetCardView()
{
    ShowView(otCard, frameCard, "frameCard");
}

void TframeFarePriceReductionNumbering::SetBusesView(int)
{
    ShowView(otBusSale, frameBuses, "frameBuses");
}

void TframeFarePriceReductionNumbering::SetStationaryView()
{
    ShowView(otStationarySale, frameStationary, "frameStationary");
}

void TframeFarePriceReductionNumbering::SetReliefTicketView()
{
    ShowView(otReliefTicket, frameReliefTicket, "frameReliefTicket");
}
