/*
 * Fills a read-only list with the cards registered for one passenger. The set-up gives the list
 * its six columns and has to run first, since the loading writes its texts by position into those
 * columns. Each load starts from an empty list and reads the rows through a numbered data set of
 * the data module, which is closed again on every way out.
 */
#include "residents/widgets/cards/PassengerEmCards.h"

#include "core/objects/DataModuleCalls.h"
#include "core/util/FormatSettings.h"
#include "platform/dataset/DataSet.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

// The general-purpose data set the passenger's cards are read into.
constexpr int PassengerCardsDataSetTag = 2;

// The time of day is dropped, and a date part of 0 or less leaves the cell empty.
QString PassengerCardDate(TDateTime aValue)
{
    return aValue.DatePart() <= 0 ? QString() : DateToStr(TDateTime(aValue.DatePart()));
}

void FitColumns(QTreeWidget &aList)
{
    for (int column = 0; column < aList.columnCount(); ++column)
        aList.resizeColumnToContents(column);
}

} // namespace

void SetUpPassengerEmCardList(QTreeWidget &aList)
{
    aList.setRootIsDecorated(false);
    aList.setSelectionBehavior(QAbstractItemView::SelectRows);
    aList.setEditTriggers(QAbstractItemView::NoEditTriggers);
    aList.setHeaderLabels({QStringLiteral("Numer"), QStringLiteral("Data rejestracji"), QStringLiteral("Data wydania"),
                           QStringLiteral("Data ważności"), QStringLiteral("Data zwrotu"),
                           QStringLiteral("Data zastrzeżenia")});
    aList.header()->setSectionsClickable(false);
}

bool LoadPassengerEmCards(QTreeWidget &aList, TdmMain *admMain, qint64 aDriverId)
{
    aList.clear();
    // Fitted already while empty, so that a procedure that does not open leaves columns as wide as
    // their captions.
    FitColumns(aList);
    const TDataModuleRef module = RequireDataModule(admMain);
    // Set before the opening, so the data set is closed after a failed opening or an exception as
    // well. It refers to module and must stay declared after it.
    const auto close = qScopeGuard([&module] { module.StoredProcClose(PassengerCardsDataSetTag); });
    if (!module.StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("SLS_EmCardXPassangerForDriver"),
                               QStringLiteral("@driver_id=") + QString::number(aDriverId), PassengerCardsDataSetTag,
                               true))
        return false;
    TClientDataSet &rows = *module.CustomDataSet(PassengerCardsDataSetTag);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const auto date = [&rows](const char *aField) {
            return PassengerCardDate(rows.FieldByName(QLatin1String(aField)).AsDateTime());
        };
        // The list given as parent takes the item over and appends it; the order of the texts must
        // match the header labels.
        new QTreeWidgetItem(&aList,
                            {rows.FieldByName(QStringLiteral("CardNumber")).AsString(), date("RegistrationDate"),
                             date("DeliveryDate"), date("ValidToDate"), date("ReturnDate"), date("BlockedDate")});
    }
    FitColumns(aList);
    return true;
}
