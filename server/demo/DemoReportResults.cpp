/*
 * Turns the demo's layouts into prepared report pages without the engine and stores them as
 * generated reports of definitions 71 to 74. A layout's bytes are read into a tree, memo texts are
 * set by name, the tree is written out as a prepared report, and the bytes go with a name, flags
 * and a creation time to putReportResult. demoLetterTexts supplies the texts shared by the letters
 * that have a resident block. Nothing is stored once the table of generated reports holds a row.
 */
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
    // Names that aren't in the layout, or belong to something other than a memo, are passed over
    // without an error. If a name comes twice, the later text stays.
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(layout);
    for (const auto &[name, text] : texts)
        if (auto *memo = dynamic_cast<TfrxMemoView *>(report->FindObject(name)))
            memo->SetText(text);
    TfrxPreparedReport prepared;
    // Has to come first: the report and sourcepages elements are fetched from this tree below and
    // used at once.
    prepared.Clear();
    // Takes over only the report's own attributes, with their raw values; its pages go under
    // sourcepages instead.
    auto reportCopy = std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"));
    for (const TfrxAttribute &attribute : report->Attributes())
        reportCopy->SetRawProp(attribute.Name, attribute.Value);
    prepared.Root().ChildElement(u"report")->AddChild(std::move(reportCopy));
    const std::vector<TfrxReportPage *> pages = report->DesignPages();
    // The pages are cloned after the texts were set, so the source pages carry the filled texts as
    // well.
    TfrxComponent *sources = prepared.Root().ChildElement(u"sourcepages");
    for (TfrxReportPage *page : pages)
        sources->AddChild(page->Clone());
    // One pair per page, its number from 1 and the number of pages: a single page gives (1, 1).
    // AddPage, in contrast, takes the index from 0.
    std::vector<std::pair<int, int>> numbers;
    for (size_t i = 0; i < pages.size(); ++i) {
        TfrxReportPage &page = *pages[i];
        TfrxComponent *rendered = prepared.AddPage(static_cast<int>(i));
        numbers.emplace_back(static_cast<int>(i) + 1, static_cast<int>(pages.size()));
        for (const auto &child : page.Children()) {
            auto *band = dynamic_cast<TfrxBand *>(child.get());
            if (!band)
                continue;
            // The element is named by the reference that stands for page and band, such as
            // Page1.ReportTitle1, marked with b for a band.
            TfrxComponent *bandElement = rendered->AddChild(std::make_unique<TfrxComponent>(
                prepared.Reference(page.Name() + QLatin1Char('.') + band->Name(), QLatin1Char('b'))));
            // The top is taken over from the layout as it is: no band grows or moves to another
            // page here.
            bandElement->SetFloatProp(QStringLiteral("t"), band->Top());
            for (const auto &object : band->Children()) {
                auto *view = dynamic_cast<TfrxView *>(object.get());
                if (!view)
                    continue;
                // The kind goes into the reference: m for a memo, p for a picture, v for other
                // views. Only a memo gets a text; no position is set for the objects themselves.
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
    // Set once all pages are in, with one pair for each of them.
    prepared.SetLogicalPageNumbers(numbers);
    return prepared.SaveToBytes();
}

namespace {

// A resident as the demo's letters show them.
struct DemoLetterResident
{
    QString name;
    // One digit per box of the layout, so eleven at most: a further digit would look for a box
    // that isn't there.
    QString pesel;
    QString address;
    // The phones and the e-mail may be empty; the letter then shows the label with nothing after
    // it.
    QString phone;
    QString mobilePhone;
    QString email;
};

// The texts the printout's filler writes into a letter's office and resident block and its footer,
// for a letter printed on aDate by the program's version of that day (the layouts' "%s" templates
// filled as the program fills them).
QList<QPair<QString, QString>> demoLetterTexts(const DemoLetterResident &aResident, const QString &aPlaceAndDateMemo,
                                               const QString &aDate)
{
    // The keys are the memo names given by resident() and footer() in the layout builder. The name
    // of the place and date memo is passed in because the application calls it mmoPlaceAndDate1.
    QList<QPair<QString, QString>> texts = {
        {QStringLiteral("mmoCompany"), QStringLiteral("Urząd Gminy Demonstracyjnej\r\nul. Rynek 1, 00-950 Tessaria")},
        {aPlaceAndDateMemo, QStringLiteral("Tessaria, ") + aDate},
        {QStringLiteral("mmoPerson"), QStringLiteral("Imię i nazwisko: ") + aResident.name},
        {QStringLiteral("mmoAddress"), QStringLiteral("Adres: ") + aResident.address},
        {QStringLiteral("mmoPhone"), QStringLiteral("Telefon: ") + aResident.phone},
        {QStringLiteral("mmoMobilePhone"), QStringLiteral("Telefon komórkowy: ") + aResident.mobilePhone},
        {QStringLiteral("mmoEmail"), QStringLiteral("E-mail: ") + aResident.email},
        {QStringLiteral("mmoFooter"), QStringLiteral("Tessaria 2.25.1, wydrukowano %1").arg(aDate)},
    };
    // The boxes are numbered from 1 and the string from 0: for a number starting with 85,
    // mmoPESEL1 gets 8 and mmoPESEL2 gets 5.
    for (int i = 0; i < aResident.pesel.size(); ++i)
        texts.append({QStringLiteral("mmoPESEL%1").arg(i + 1), aResident.pesel.mid(i, 1)});
    return texts;
}

} // namespace

// A single row of any report, the demo's or not, is enough to leave the table alone and answer
// false.
bool seedDemoReportResults(Server &server)
{
    Database &db = server.database();
    if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM report_results LIMIT 1"))))
        return false;
    // Milliseconds in a day, 86,400,000, kept in 64 bits: the 30 days used below make
    // 2,592,000,000, more than a 32-bit int holds.
    const qint64 day = 24 * 3600 * 1000LL;
    const qint64 now = server.nowMs();
    const DemoLetterResident anna{
        QStringLiteral("Anna Nowak"),   QStringLiteral("85030512345"), QStringLiteral("ul. Polna 12, 00-950 Tessaria"),
        QStringLiteral("12 345 67 89"), QStringLiteral("601 234 567"), QStringLiteral("anna.nowak@example.pl")};
    const DemoLetterResident jan{
        QStringLiteral("Jan Kowalski"), QStringLiteral("79110823456"), QStringLiteral("ul. Lipowa 5, 00-950 Tessaria"),
        QStringLiteral("12 345 11 22"), QStringLiteral("602 345 678"), QStringLiteral("jan.kowalski@example.pl")};
    const DemoLetterResident piotr{QStringLiteral("Piotr Wiśniewski"),
                                   QStringLiteral("92072134567"),
                                   QStringLiteral("ul. Ogrodowa 3, 00-950 Tessaria"),
                                   QString(),
                                   QStringLiteral("603 456 789"),
                                   QString()};
    // The extra texts are appended, so they win over a common text of the same name.
    const auto letter = [](const QByteArray &aLayout, const DemoLetterResident &aResident, const QString &aPlaceAndDate,
                           const QString &aDate, QList<QPair<QString, QString>> aMore = {}) {
        QList<QPair<QString, QString>> texts = demoLetterTexts(aResident, aPlaceAndDate, aDate);
        texts.append(aMore);
        return demoPreparedPages(aLayout, texts);
    };
    // The dates printed in the letters are fixed texts, while the creation times are counted back
    // from now, so the two aren't meant to match.
    const QString placeAndDate = QStringLiteral("mmoPlaceAndDate");
    const QByteArray discounts =
        letter(demoActiveDiscountsLayout(), anna, placeAndDate, QStringLiteral("2 marca 2025"));
    const QByteArray settlement =
        letter(demoActiveDiscountsLayout(), anna, placeAndDate, QStringLiteral("28 lutego 2025"));
    const QByteArray annasCard = letter(demoCardInfoLayout(), anna, placeAndDate, QStringLiteral("4 marca 2025"));
    const QByteArray jansCard = letter(demoCardInfoLayout(), jan, placeAndDate, QStringLiteral("7 marca 2025"));
    // Goes past the letter helper on purpose: this layout has no resident rows, and its mmoFooter
    // is part of the letter, which the common texts would overwrite with the print line.
    const QByteArray rejection = demoPreparedPages(
        demoCardRejectionLayout(),
        {{QStringLiteral("mmoDocumentNumber"), QStringLiteral("KM.5310.12.2025")},
         {QStringLiteral("mmoDateAndPlace"), QStringLiteral("Tessaria, 1 marca 2025")},
         {QStringLiteral("mmoHeader"), QStringLiteral("Odmowa wydania Karty Mieszkańca")},
         {QStringLiteral("mmoPersonInfo"), QStringLiteral("Jan Kowalski\r\nul. Lipowa 5\r\n00-950 Tessaria")},
         {QStringLiteral("mmoText"), QStringLiteral("Wniosek nie spełnia warunków uchwały.")}});
    // Adds what only the application has: its title, and the second place and date with dots left
    // for the day.
    const auto application = [&letter](const DemoLetterResident &aResident, const QString &aDate) {
        return letter(
            demoCardApplicationLayout(), aResident, QStringLiteral("mmoPlaceAndDate1"), aDate,
            {{QStringLiteral("mmoTitle"), QStringLiteral("Wniosek o wydanie Karty Mieszkańca")},
             {QStringLiteral("mmoPlaceAndDate2"), QStringLiteral("Tessaria, dnia ........................")}});
    };

    // Shared by the calls below. Flags are set on it just before a put and count for that report
    // alone.
    StoredReportResult r;
    // Fills in the rest of the record and stores it, dated whole days back: 12 gives now less
    // 1,036,800,000 ms.
    const auto put = [&](qint64 definition, const QString &name, const QByteArray &pages, int daysAgo) {
        r.definitionId = definition;
        r.name = name;
        r.pages = pages;
        r.createdMs = now - daysAgo * day;
        putReportResult(server, r);
        // Back to the defaults, so that a flag set for one report doesn't pass to the next.
        r = StoredReportResult();
    };
    put(71, QStringLiteral("Aktywne ulgi - Anna Nowak"), discounts, 12);
    // The reliefs of this one went to the settlement: the office keeps it.
    r.canDelete = false;
    // Both flags have to be set before the put that follows, which stores and then resets them.
    r.canExportRelief = true;
    put(71, QStringLiteral("Aktywne ulgi - rozliczenie dopłat luty 2025"), settlement, 30);
    put(72, QStringLiteral("Informacja o karcie - Anna Nowak"), annasCard, 5);
    put(72, QStringLiteral("Informacja o karcie - Jan Kowalski"), jansCard, 2);
    put(73, QStringLiteral("Odmowa - Jan Kowalski"), rejection, 8);
    put(74, QStringLiteral("Wniosek - Anna Nowak"), application(anna, QStringLiteral("10 marca 2025")), 3);
    // Stored when the application was taken, before its printout was made.
    r.canDelete = false;
    r.canExport = false;
    put(74, QStringLiteral("Wniosek - Piotr Wiśniewski (bez wydruku)"),
        application(piotr, QStringLiteral("12 marca 2025")), 1);
    return true;
}

} // namespace server
