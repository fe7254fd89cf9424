#include "server/demo/DemoReportResults.h"

#include "platform/report/FrxObjects.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxXml.h"
#include "platform/report/PreparedReport.h"
#include "server/demo/DemoReportDefs.h"
#include "server/http/Server.h"
#include "server/methods/ReportResults.h"

namespace server {

QByteArray demoPreparedPages(const QByteArray &layout, const QList<QPair<QString, QString>> &texts)
{
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(layout);
    for (const auto &[name, text] : texts)
        if (auto *memo = dynamic_cast<TfrxMemoView *>(report->FindObject(name)))
            memo->SetText(text);
    TfrxPreparer preparer(*report);
    return preparer.Prepare()->SaveToBytes();
}

bool seedDemoReportResults(Server &server)
{
    Database &db = server.database();
    if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM report_results LIMIT 1"))))
        return false;
    const qint64 day = 24 * 3600 * 1000LL;
    const qint64 now = server.nowMs();
    const QString person = QStringLiteral("Imię i nazwisko: Anna Nowak");
    const QByteArray discounts = demoPreparedPages(
        demoActiveDiscountsLayout(), {{QStringLiteral("mmoPlaceAndDate"), QStringLiteral("Tessaria, 2 marca 2025")}});
    const QByteArray cardInfo = demoPreparedPages(
        demoCardInfoLayout(), {{QStringLiteral("mmoPlaceAndDate"), QStringLiteral("Tessaria, 4 marca 2025")}});
    const QByteArray rejection = demoPreparedPages(
        demoCardRejectionLayout(),
        {{QStringLiteral("mmoHeader"), QStringLiteral("Odmowa wydania Karty Mieszkańca")},
         {QStringLiteral("mmoPersonInfo"), QStringLiteral("Jan Kowalski\r\nul. Lipowa 5\r\n00-950 Tessaria")},
         {QStringLiteral("mmoText"), QStringLiteral("Wniosek nie spełnia warunków uchwały.")}});
    const QByteArray application =
        demoPreparedPages(demoCardApplicationLayout(),
                          {{QStringLiteral("mmoTitle"), QStringLiteral("Wniosek o wydanie Karty Mieszkańca")},
                           {QStringLiteral("mmoPerson"), person},
                           {QStringLiteral("mmoAddress"), QStringLiteral("Adres: ul. Polna 12, 00-950 Tessaria")}});

    StoredReportResult r;
    const auto put = [&](qint64 definition, const QString &name, const QByteArray &pages, int daysAgo) {
        r.definitionId = definition;
        r.name = name;
        r.pages = pages;
        r.createdMs = now - daysAgo * day;
        putReportResult(server, r);
        r = StoredReportResult();
    };
    put(71, QStringLiteral("Aktywne ulgi - Anna Nowak"), discounts, 12);
    // The reliefs of this one went to the settlement: the office keeps it.
    r.canDelete = false;
    r.canExportRelief = true;
    put(71, QStringLiteral("Aktywne ulgi - rozliczenie dopłat luty 2025"), discounts, 30);
    put(72, QStringLiteral("Informacja o karcie - Anna Nowak"), cardInfo, 5);
    put(72, QStringLiteral("Informacja o karcie - Jan Kowalski"), cardInfo, 2);
    put(73, QStringLiteral("Odmowa - Jan Kowalski"), rejection, 8);
    put(74, QStringLiteral("Wniosek - Anna Nowak"), application, 3);
    // Stored when the application was taken, before its printout was made.
    r.canDelete = false;
    r.canExport = false;
    put(74, QStringLiteral("Wniosek - Piotr Wiśniewski (bez wydruku)"), application, 1);
    return true;
}

} // namespace server
