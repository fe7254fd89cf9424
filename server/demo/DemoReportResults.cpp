#include "server/demo/DemoReportResults.h"

#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "platform/report/PreparedReport.h"
#include "server/demo/DemoReportDefs.h"
#include "server/http/Server.h"
#include "server/methods/ReportResults.h"

namespace server {

// The server links no painting: the demo's letters are one page each, their bands one under
// another as laid out, each memo with its text, which is what the engine's preparation makes of
// them without data.
QByteArray demoPreparedPages(const QByteArray &layout, const QList<QPair<QString, QString>> &texts)
{
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(layout);
    for (const auto &[name, text] : texts)
        if (auto *memo = dynamic_cast<TfrxMemoView *>(report->FindObject(name)))
            memo->SetText(text);
    TfrxPreparedReport prepared;
    prepared.Clear();
    auto reportCopy = std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"));
    for (const TfrxAttribute &attribute : report->Attributes())
        reportCopy->SetRawProp(attribute.Name, attribute.Value);
    prepared.Root().ChildElement(u"report")->AddChild(std::move(reportCopy));
    const std::vector<TfrxReportPage *> pages = report->DesignPages();
    TfrxComponent *sources = prepared.Root().ChildElement(u"sourcepages");
    for (TfrxReportPage *page : pages)
        sources->AddChild(page->Clone());
    std::vector<std::pair<int, int>> numbers;
    for (size_t i = 0; i < pages.size(); ++i) {
        TfrxReportPage &page = *pages[i];
        TfrxComponent *rendered = prepared.AddPage(static_cast<int>(i));
        numbers.emplace_back(static_cast<int>(i) + 1, static_cast<int>(pages.size()));
        for (const auto &child : page.Children()) {
            auto *band = dynamic_cast<TfrxBand *>(child.get());
            if (!band)
                continue;
            TfrxComponent *bandElement = rendered->AddChild(std::make_unique<TfrxComponent>(
                prepared.Reference(page.Name() + QLatin1Char('.') + band->Name(), QLatin1Char('b'))));
            bandElement->SetFloatProp(QStringLiteral("t"), band->Top());
            for (const auto &object : band->Children()) {
                auto *view = dynamic_cast<TfrxView *>(object.get());
                if (!view)
                    continue;
                const bool memo = dynamic_cast<TfrxMemoView *>(view) != nullptr;
                const QChar kind = memo ? QLatin1Char('m')
                                        : (dynamic_cast<TfrxPictureView *>(view) ? QLatin1Char('p') : QLatin1Char('v'));
                TfrxComponent *element = bandElement->AddChild(std::make_unique<TfrxComponent>(
                    prepared.Reference(page.Name() + QLatin1Char('.') + view->Name(), kind)));
                if (memo)
                    prepared.SetObjectText(*element, static_cast<TfrxMemoView *>(view)->Text());
            }
        }
    }
    prepared.SetLogicalPageNumbers(numbers);
    return prepared.SaveToBytes();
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
