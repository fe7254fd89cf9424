/*
 * Assembles the docked numbering editor from three parts: a frame with the controls, a base editor
 * window around it and a private copy of the numbering. The steps build on each other: the frame
 * goes into the window first, then the window adopts the copy, and only then is it initialised on
 * that copy and shown. The titles come from a plain mapping of the channel.
 */
#include "cards/widgets/DBClassesFarePriceReductionNumberingHelper.h"

#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/TFarePriceReductionNumberingEditorFrame.h"
#include "core/util/VQPrivilagesUtil.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"

#include <QLayout>
#include <QVBoxLayout>

QString NumberingTitle(int aOrderType)
{
    switch (aOrderType) {
    case otBusSale:
        return QStringLiteral("Kolejność ulg w bileterkach autobusowych i komputerze pokładowym Kestrano");
    case otStationarySale:
        return QStringLiteral("Kolejność ulg w bileterkach stacjonarnych");
    case otCard:
        return QStringLiteral("Kolejność ulg");
    case otReliefTicket:
        return QStringLiteral("Kolejność ulg w ulgach biletow");
    default:
        return QString();
    }
}

TfrmBaseEditor *ShowNumberingEditor(const TFarePriceReductionNumbering &aNumbering, QWidget *aDock)
{
    const TBusyCursor busy;
    auto *frame = new TframeFarePriceReductionNumberingEditor;
    frame->SetdmMain(aNumbering.dmMain());
    auto *window = new TfrmBaseEditor(aDock);
    window->setWindowFlags(Qt::Widget);
    window->SetFrame(frame);
    window->SetCaption(QStringLiteral("Edycja..."));
    std::unique_ptr<TFarePriceReductionNumbering> copy = Create<TFarePriceReductionNumbering>();
    copy->Assign(&aNumbering);
    copy->SetdmMain(aNumbering.dmMain());
    // Clears the flag on the copy and on each row, so that the editor starts unchanged whatever
    // Assign carried over.
    copy->SetChanged(false);
    for (int i = 0; i < copy->Count(); ++i)
        copy->Row(i)->SetChanged(false);
    // The window owns the copy from here on; copy must not be used any more, only item.
    TDatabaseItem *item = window->AdoptDatabaseItem(std::move(copy));
    window->SetTitle(NumberingTitle(aNumbering.OrderType()));
    if (aDock) {
        // A widget can have only one layout, so a dock that already has one keeps it and the
        // window is added there.
        if (!aDock->layout()) {
            auto *layout = new QVBoxLayout(aDock);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        aDock->layout()->addWidget(window);
    }
    window->Initialize(item, CurrentActionReadOnly(), {Variant(true)});
    window->SetButtonsEnabled(false);
    window->show();
    return window;
}
