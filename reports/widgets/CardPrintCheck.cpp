/*
 * Decides whether a card print-out can be made from its stored layout. It loads the print-out
 * type, parses the layout and looks for every object the chosen kind of print needs; the first
 * failure is shown to the user and ends the check with false.
 */
#include "reports/widgets/CardPrintCheck.h"

#include "core/app/Globals.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"
#include "reports/model/LPCPrintConfirmationMobileAppWrapper.h"
#include "reports/model/MIFARE1PrintWrapper.h"
#include "residents/widgets/cards/CardPrint.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCardPrintCheck, "tessaria.reports.cardprint")

const QString CardPrintNoLayout = QStringLiteral("Brak zapisanego poprawnego szablonu wydruku.\r\nPodgląd zostanie "
                                                 "wygenerowany na podstawie aktualnych parametrów.");

// Returns false so that a refusal is one return statement and the user sees one message for it.
bool RefuseCardPrint(const QString &aWhy)
{
    UserMessages().ShowError(aWhy);
    return false;
}

} // namespace

QString NoPrinterMessage()
{
    return QStringLiteral("Nie zainstalowano żadnej drukarki.\r\nZainstaluj drukarkę kart, aby drukować.");
}

bool CheckCardPrint(const TCardPrintRequest &aRequest)
{
    try {
        std::unique_ptr<TApplicationPrintOutTypeAttachment> type = Create<TApplicationPrintOutTypeAttachment>();
        // An id that is not a number becomes 0 here. The stream is looked at only after a
        // successful read.
        if (!type->ReadFromDatabase(aRequest.PrintOutId.toInt()) || PrintOutLayoutStream()->isEmpty())
            return RefuseCardPrint(CardPrintNoLayout);
        const std::unique_ptr<TfrxReport> layout = ReadFrxReport(*PrintOutLayoutStream());
        // Any kind other than Confirmation is checked against the MIFARE1 names.
        const QStringList &names = aRequest.Kind == TCardPrintKind::Confirmation
                                       ? TLPCPrintConfirmationMobileAppWrapper::ObjectNames()
                                       : TMIFARE1PrintWrapper::ObjectNames();
        if (!layout || layout->DesignPages().empty())
            return RefuseCardPrint(CardPrintNoLayout);
        for (const QString &name : names)
            if (!layout->FindObject(name))
                return RefuseCardPrint(QStringLiteral("Szablon wydruku nie zawiera obiektu: %1").arg(name));
    } catch (const Exception &e) {
        qCWarning(lcCardPrintCheck).noquote()
            << "print-out type" << aRequest.PrintOutId << "not usable:" << e.Message();
        // An Exception's own message is shown to the user; the text of other exceptions goes only
        // to the log.
        return RefuseCardPrint(e.Message());
    } catch (const std::exception &e) {
        qCWarning(lcCardPrintCheck).noquote() << "print-out type" << aRequest.PrintOutId << "not usable:" << e.what();
        return RefuseCardPrint(CardPrintNoLayout);
    }
    return true;
}
