/*
 * Builds the demo's parameter sets as item text and stores the ones a database lacks, each with an
 * entry in the settings tree. The item functions join lpcItem fragments, seeds() lays them out in
 * a table with id, name, editor and group, and seedLpcParameterSetsDemo walks that table. A set
 * already stored goes to mendFormerSeed, which rebuilds the document an earlier demo wrote and
 * replaces the stored one only on an exact match. Old and new text come from the same functions,
 * so changing a shared item, name or editor here also changes the former text, and sets stored
 * before that change are no longer recognised.
 */
#include "server/demo/DemoLpcParameterSets.h"

#include "server/http/Server.h"
#include "server/methods/LpcParameters.h"

#include <QStringList>

namespace server {

namespace {

// The application whose settings tree gets the entries; each putLpcParameterTreeEntry call here
// passes it.
constexpr qint64 AppId = 9;
// Group ids are not set numbers (the tree is keyed by id).
constexpr qint64 CardGroupId = 10;
// DemoMessageTemplates.cpp hangs its web portal set under the same group through its own constant,
// so the two numbers have to change together.
constexpr qint64 MessagesGroupId = 11;

// One item of a set before it is turned into text. The value is text whatever the type says, so
// integers are passed as digits and booleans as the True and False strings below.
struct Item
{
    const char *type;
    int id;
    const char *name;
    QString value;
};

// Joins the items in list order with nothing added between them. The result is a fragment, not a
// document: callers append fragments to one another, and lpcDocument wraps the whole only when a
// set is stored or compared. The order matters, because mendFormerSeed compares complete texts and
// the same items in another order would not match.
QString items(std::initializer_list<Item> list)
{
    QString text;
    for (const Item &i : list)
        text += lpcItem(i.type, i.id, QString::fromUtf8(i.name), i.value);
    return text;
}

// The spelling of these two words is part of the stored text, and so of the comparison with former
// seeds.
const QString True = QStringLiteral("true");
const QString False = QStringLiteral("false");

// The card face prints the resident's address the person editor keeps as the main one: the
// demo's default address (set 308) is the residence address, so AdressKind 0. Earlier demo
// databases were seeded with the registration address (1), which a new resident does not have.
constexpr int CardFaceAddressKind = 0;
// Used only by formerItems, to rebuild the text that a card face seeded by an earlier demo still
// holds.
constexpr int FormerCardFaceAddressKind = 1;

// Builds the 53 items of one card face, with ids 100 to 152 and no gaps. The layout number reaches
// only item 102 and the address kind only item 149, so the four faces differ in a single value.
// The ids come partly from literals and partly from counting through the two name arrays, so both
// kinds have to stay in step.
QString cardFaceItems(int layout, int addressKind = CardFaceAddressKind)
{
    QString text = items({{"string", 100, "NumberFont", QStringLiteral("Arial,14,B")},
                          {"string", 101, "TextFont", QStringLiteral("Arial,9")},
                          {"integer", 102, "LayoutFor", QString::number(layout)}});
    // The place in this array decides the item's id: ShowLogoOffice is 103, ShowPESEL, the
    // twelfth, is 114, and ShowBarCode, the eighteenth, is 120. Inserting or removing a name
    // shifts those after it, and a nineteenth would take 121, which OfficeText already has.
    const char *const switches[] = {
        "ShowLogoOffice",  "ShowLogoCompany", "ShowFoto",        "ShowOfficeText", "ShowCompanyText", "ShowCardNumber",
        "ShowNameText",    "ShowName",        "ShowSurnameText", "ShowSurname",    "ShowPESELText",   "ShowPESEL",
        "ShowAddressText", "ShowAddress1",    "ShowAddress2",    "ShowDateText",   "ShowDate",        "ShowBarCode"};
    int id = 103;
    for (const char *name : switches) {
        // The PESEL stays off the card face by default: it is personal data.
        const bool on =
            QLatin1String(name) != QLatin1String("ShowPESEL") && QLatin1String(name) != QLatin1String("ShowPESELText");
        // A switch that is off is still written, as false, so the count moves on for every name
        // and the later ids keep their places.
        text += lpcItem("boolean", id++, QString::fromLatin1(name), on ? True : False);
    }
    text += items({{"string", 121, "OfficeText", QStringLiteral("Urząd Gminy Demonstracyjnej")},
                   {"string", 122, "CompanyText", QStringLiteral("Komunikacja Miejska Demo")},
                   {"boolean", 123, "ShowBackPicture", False},
                   {"boolean", 124, "ShowLogoCorvanti", False},
                   {"string", 125, "ValidToDateText", QStringLiteral("Ważna do:")},
                   {"boolean", 126, "ShowValidToDateText", True},
                   {"integer", 127, "LeadingZeros", QStringLiteral("8")},
                   {"boolean", 128, "ShowValidToDate", True}});
    // Eight names for ids 129 to 136, again by position; the literal ids go on at 137 with TextH1.
    const char *const texts[] = {"ShowTextH1", "ShowTextH2", "ShowTextH3",    "ShowTextV1",
                                 "ShowTextV2", "ShowTextV3", "ShowPrintDesc", "ShowBarcodeText"};
    // The count starts afresh here, because the literal items 121 to 128 were written in between
    // and the first loop left it at 121.
    id = 129;
    for (const char *name : texts) {
        // Only the first horizontal text ("Karta Mieszkańca") is printed.
        text += lpcItem("boolean", id, QString::fromLatin1(name), id == 129 ? True : False);
        // Raised only after the line above has used the id twice, once as the item's number and
        // once in the test for 129.
        ++id;
    }
    text += items({{"string", 137, "TextH1", QStringLiteral("Karta Mieszkańca")},
                   {"string", 138, "TextH2", QString()},
                   {"string", 139, "TextH3", QString()},
                   {"string", 140, "TextV1", QString()},
                   {"string", 141, "TextV2", QString()},
                   {"string", 142, "TextV3", QString()},
                   {"boolean", 143, "UpperName", False},
                   {"boolean", 144, "UpperSurname", True},
                   {"boolean", 145, "PrintBackPicture", False},
                   {"boolean", 146, "ShowDateOfBirthText", False},
                   {"boolean", 147, "ShowDateOfBirth", False},
                   {"boolean", 148, "ShowAddress2M", False},
                   {"integer", 149, "AdressKind", QString::number(addressKind)},
                   {"integer", 150, "PrintFarePriceReductionDesignation", QStringLiteral("0")},
                   {"integer", 151, "PrintFarePriceReductionCount", QStringLiteral("0")},
                   {"integer", 152, "PrintFarePriceReductionSpacer", QStringLiteral("2")}});
    return text;
}

// The items every resident printout has: office, resident, store and print switches.
QString citizensItems(std::initializer_list<Item> own)
{
    // These four take ids 100 to 103, so a caller's own items have to start at 104, as those of
    // all the callers here do. They come first in the text, ahead of the caller's.
    return items({{"integer", 100, "Company_ID", QStringLiteral("1")},
                  {"integer", 101, "Person_ID", QStringLiteral("0")},
                  {"boolean", 102, "SavePrint", False},
                  {"boolean", 103, "Print", True}}) +
           items(own);
}

// The refusal letter's own items, ids 104 to 114, after the four common ones. Its wording is
// sample text that the office can replace: once stored, the set is not written again by the
// seeding, since formerItems has no former text for it.
QString rejectionItems()
{
    return citizensItems(
        {{"boolean", 104, "PrintBackPicture", False},
         {"string", 105, "DocumentNumber", QStringLiteral("KM.5310.1.2026")},
         {"string", 106, "DateAndPlace", QStringLiteral("Miejscowość, data")},
         {"string", 107, "Header", QStringLiteral("Odmowa wydania Karty Mieszkańca")},
         {"string", 108, "PersonInfo", QStringLiteral("Dane wnioskodawcy")},
         {"string", 109, "TextHeader", QStringLiteral("W odpowiedzi na wniosek o wydanie Karty Mieszkańca:")},
         {"string", 110, "Text",
          QStringLiteral("Uprzejmie informujemy, że wniosek nie spełnia warunków uchwały w sprawie Karty "
                         "Mieszkańca.$$##@@Brak potwierdzenia zameldowania na terenie gminy.")},
         {"string", 111, "FooterHeader", QStringLiteral("Pouczenie")},
         {"string", 112, "Footer", QStringLiteral("Od odmowy przysługuje odwołanie w terminie 14 dni.")},
         {"string", 113, "Receive", QStringLiteral("Potwierdzam odbiór: ....................")},
         {"boolean", 114, "ShowBackPicture", True}});
}

// The application form's own items, ids 104 to 115. As in the refusal letter, they follow the
// common four, so the complete set runs from 100 to 115.
QString applicationItems()
{
    return citizensItems(
        {{"boolean", 104, "ShowLogoPicture", True},
         {"boolean", 105, "PrintLogoPicture", True},
         {"boolean", 106, "AcceptEmail", True},
         {"boolean", 107, "AcceptPhone", False},
         {"string", 108, "Live", QStringLiteral("Oświadczam, że zamieszkuję na terenie gminy.")},
         {"string", 109, "HowToUse", QStringLiteral("Kartą posługuje się wyłącznie jej posiadacz.")},
         {"string", 110, "OpenInfo",
          QStringLiteral("Administratorem danych osobowych jest Urząd Gminy Demonstracyjnej.$$##@@Dane są "
                         "przetwarzane w celu wydania karty.")},
         {"string", 111, "AcceptSendEmail", QStringLiteral("Zgoda na powiadomienia e-mail")},
         {"string", 112, "AcceptSendPhone", QStringLiteral("Zgoda na powiadomienia SMS")},
         {"string", 113, "GetCard", QStringLiteral("Kartę odbiorę osobiście w Punkcie Obsługi.")},
         {"string", 114, "Title", QStringLiteral("WNIOSEK$$##@@o wydanie Karty Mieszkańca")},
         {"string", 115, "Header", QStringLiteral("Dane wnioskodawcy")}});
}

// The mobile application's confirmation does not use citizensItems: its ids 100 to 103 are print
// switches of its own, so the common office and resident items would collide with them.
QString confirmationItems()
{
    const char *const switches[] = {
        "PrintGovData",      "PrintGovLogo",           "PrintAppLogo",     "PrintNameLabel",
        "PrintName",         "PrintCardNumberLabel",   "PrintCardNumber",  "PrintPlace",
        "PrintCurrentDate",  "PrintCardValidToLabel",  "PrintCardValidTo", "PrintMifareNumberLabel",
        "PrintMifareNumber", "PrintBarCodeLabel",      "PrintBarCode",     "PrintPlayStoreQRLabel",
        "PrintPlayStoreQR",  "PrintAppleStoreQRLabel", "PrintAppleStoreQR"};
    QString text;
    // The nineteen switches get ids 100 to 118 by position. The texts start at 200, so a new
    // switch added at the end of the array takes 119 without moving any other item.
    int id = 100;
    for (const char *name : switches)
        text += lpcItem("boolean", id++, QString::fromLatin1(name), True);
    return text +
           items({{"string", 200, "TextTitle", QStringLiteral("Potwierdzenie wydania Karty Mieszkańca")},
                  {"string", 201, "TextInfo",
                   QStringLiteral("Karta Mieszkańca jest dostępna także w aplikacji mobilnej.")},
                  {"string", 202, "TextLoginInfo",
                   QStringLiteral("Zaloguj się numerem karty i kodem z tego potwierdzenia.")},
                  {"string", 203, "TextDownloadInfo", QStringLiteral("Pobierz aplikację:")},
                  {"string", 204, "TextGovData",
                   QStringLiteral("Urząd Gminy Demonstracyjnej, ul. Rynek 1, 00-001 Demonstracyjna")},
                  // The codes lead to the application's pages in the two stores.
                  {"string", 205, "TextPlayStoreQR",
                   QStringLiteral("https://play.google.com/store/apps/details?id=pl.gmina.demo.kartamieszkanca")},
                  {"string", 206, "TextAppleStoreQR",
                   QStringLiteral("https://apps.apple.com/pl/app/karta-mieszkanca-demo/id6450000000")},
                  {"string", 207, "TextPlace", QStringLiteral("Demonstracyjna")}});
}

// The seniors' reduction of the demo ("Ulga gminna 50% - seniorzy 65+", DemoFareReductions.cpp),
// whose cards run for five years; earlier demo databases named the students' reduction (3) there.
constexpr qint64 SeniorsReduction = 5;
// Used only by formerItems, as the argument that turns validityItems into the text of an earlier
// demo.
constexpr qint64 FormerSeniorsReduction = 3;

// The argument goes only into item 1000, Reduction1_ID; the other items are the same in today's
// set and the former one. The general validity is 24 months, while the reduction named in item
// 1000 has 60, the five years mentioned above.
QString validityItems(qint64 seniors)
{
    return items({{"datetime", 100, "ValidToDate", QStringLiteral("2027-12-31 00:00:00.000")},
                  {"integer", 101, "DateType", QStringLiteral("2")},
                  {"integer", 102, "ValidPerMonth", QStringLiteral("24")},
                  {"integer", 103, "MifareLayout", QStringLiteral("1")},
                  {"integer", 104, "SavePrintOut", QStringLiteral("1")},
                  {"integer", 105, "WaitOnPrint", QStringLiteral("0")},
                  {"integer", 106, "AutoBarCode", QStringLiteral("1")},
                  {"integer", 107, "RatioWidth", QStringLiteral("3")},
                  {"integer", 108, "RatioHeigth", QStringLiteral("4")},
                  {"integer", 109, "NoDelivery", QStringLiteral("30")},
                  {"boolean", 110, "AutoSendMailOnPrintCard", True},
                  {"integer", 111, "DaysNotifyEndValidityFarePriceReduction", QStringLiteral("14")},
                  {"integer", 112, "DaysNotifyEndValidityCard", QStringLiteral("30")},
                  {"boolean", 113, "QRCodeRequired", False},
                  {"boolean", 114, "DuplicateCardDesc", True},
                  {"boolean", 115, "DuplicateBarCode", True},
                  {"boolean", 116, "DuplicateQRCode", False},
                  {"integer", 117, "PrintCardAndConfirmation", QStringLiteral("1")},
                  {"string", 118, "CardExpireDaysReminder", QStringLiteral("30,15,5,1")},
                  {"integer", 1000, "Reduction1_ID", QString::number(seniors)},
                  {"integer", 1001, "Reduction1_DateType", QStringLiteral("2")},
                  {"integer", 1002, "Reduction1_ValidPerMonth", QStringLiteral("60")}});
}

// Residents aged 65 or more (older than 64) get the seniors' reduction (5), those born after
// 2008-01-01 the pupils' (2). Earlier demo databases gave the students' reduction (3) to those
// over 70 and the seniors' to the young.
constexpr const char *AssignmentRules = "5#0#0##1#64#;2#0#1#2008-01-01#0#0#;";
// Each rule ends in a semicolon, its fields are parted by #, and the first field is the
// reduction's id. Here 3 goes with the age 70 and 5 with the birth date 2008-01-01, where today's
// rules have 5 with 64 and 2 with that date. The string has to stay exactly as it is, since it
// serves only to recognise a stored former set.
constexpr const char *FormerAssignmentRules = "3#0#0##1#70#;5#0#1#2008-01-01#0#0#;";

// Takes the rules as an argument so that the current and the former set differ in item 102 alone.
// They are read as Latin-1, which is enough for digits, dashes and separators.
QString assignmentItems(const char *rules)
{
    return items({{"boolean", 100, "StatutoryRelief", True},
                  {"boolean", 101, "CommercialRelief", False},
                  {"string", 102, "ReductionsList", QString::fromLatin1(rules)}});
}

// One row of the table: what lpcDocument needs (editor, name and the joined items) and where the
// set hangs in the tree (group). The id is the key under which the set is looked up, stored and
// matched in formerItems.
struct Seed
{
    qint64 id;
    QString name;
    QString editor;
    QString items;
    qint64 group;
};

// Builds the whole table anew at each call, with today's values only; the former ones come from
// formerItems. The ids of some rows are relied on elsewhere: 302 to 305 give the card layout by
// subtraction, 306 and 559 are tested by number, and 561 is the set pointDemoSmsGateway rewrites.
QList<Seed> seeds()
{
    return {
        {2, QStringLiteral("Parametry wydruków"), QStringLiteral("TframePrintLPCParameterEditor"),
         items({{"boolean", 100, "RegisterPrintTest", False},
                {"string", 101, "DocumentFont", QStringLiteral("Arial")},
                {"integer", 102, "HeaderDate", QStringLiteral("1")},
                {"string", 103, "DuplicateText", QStringLiteral("DUPLIKAT")},
                {"boolean", 104, "NotForZLS_ZLR", False}}),
         CardGroupId},
        {302, QStringLiteral("Wygląd karty MIFARE 1"), QStringLiteral("TframePrintMIFARE1LPCParameterEditor"),
         cardFaceItems(1), CardGroupId},
        {303, QStringLiteral("Wygląd karty MIFARE 2"), QStringLiteral("TframePrintMIFARE1LPCParameterEditor"),
         cardFaceItems(2), CardGroupId},
        {304, QStringLiteral("Wygląd karty MIFARE 3"), QStringLiteral("TframePrintMIFARE1LPCParameterEditor"),
         cardFaceItems(3), CardGroupId},
        {305, QStringLiteral("Wygląd karty MIFARE 4"), QStringLiteral("TframePrintMIFARE1LPCParameterEditor"),
         cardFaceItems(4), CardGroupId},
        {306, QStringLiteral("Ważność Karty Mieszkańca"), QStringLiteral("TframeCityCardValidDateLPCParameterEditor"),
         validityItems(SeniorsReduction), CardGroupId},
        {307, QStringLiteral("Drukarki stanowiska"), QStringLiteral("TframePrinterNameVQLPCParameterEditor"),
         items({{"integer", 104, "LayoutIndex", QStringLiteral("0")},
                {"boolean", 105, "SavePrintOut", True},
                {"boolean", 106, "WaitOnCard", False}}),
         CardGroupId},
        {393, QStringLiteral("Potwierdzenie dla aplikacji mobilnej"),
         QStringLiteral("TframePrintConfirmationMobileApp"), confirmationItems(), CardGroupId},
        // The letters handed to a resident; the resident is chosen when one is printed.
        {309, QStringLiteral("Wydruk aktywnych ulg mieszkańca"),
         QStringLiteral("TframePrintCitizensActiveDiscountsLPCParameterEditor"),
         citizensItems({{"boolean", 104, "PrintPicture", True}, {"boolean", 105, "ShowPicture", True}}), CardGroupId},
        {311, QStringLiteral("Wydruk informacji o karcie mieszkańca"),
         QStringLiteral("TframePrintCitizensCardInfoLPCParameterEditor"),
         citizensItems({{"boolean", 104, "PrintPicture", True}, {"boolean", 105, "ShowPicture", True}}), CardGroupId},
        {312, QStringLiteral("Odmowa wydania karty mieszkańca"),
         QStringLiteral("TframePrintCitizensCardRejectionLPCParameterEditor"), rejectionItems(), CardGroupId},
        {313, QStringLiteral("Wniosek o wydanie karty mieszkańca"),
         QStringLiteral("TframePrintCitizensCardApplicationLPCParameterEditor"), applicationItems(), CardGroupId},
        // The list of cards handed to residents, a report of columns: every column shown at first,
        // the days left open (every card).
        {320, QStringLiteral("Raport kart przypisanych mieszkańcom"),
         QStringLiteral("TframeReportIssuedCardsLPCParameterEditor"),
         items({{"datetime", 100, "DateFrom", QString()},
                {"datetime", 101, "DateTo", QString()},
                {"string", 102, "ReportColumns", QStringLiteral("SHOW_ALL")}}),
         CardGroupId},
        {559, QStringLiteral("Automatyczne przypisywanie ulg"),
         QStringLiteral("TframeFarePriceReductionAssignLPCParameterEditor"), assignmentItems(AssignmentRules),
         CardGroupId},
        {560, QStringLiteral("Wymagane dane mieszkańca"),
         QStringLiteral("TframepersonEditorElementsRequiredLPCParameterEditor"),
         items({{"boolean", 100, "FirstName", True},
                {"boolean", 101, "LastName", True},
                {"boolean", 102, "Pesel", True},
                {"boolean", 103, "Address", True},
                {"boolean", 104, "UseStreetDictionary", False},
                {"boolean", 105, "UseStreetBuildingDictionary", False}}),
         CardGroupId},
        // Switched off here; the demo program points it at its own gateway stand-in and switches
        // sending on at every start (pointDemoSmsGateway).
        {561, QStringLiteral("Bramka SMS"), QStringLiteral("TSmsApisEditor"),
         items({{"integer", 100, "global_SmsAPI", QStringLiteral("0")},
                {"string", 101, "global_Sender", QStringLiteral("Gmina Demo")},
                {"boolean", 200, "serverSMS_useAPI", True},
                {"boolean", 201, "serverSMS_usePL", True},
                {"boolean", 202, "serverSMS_useMultipartSMS", False},
                {"string", 203, "serverSMS_key", QString()},
                {"string", 204, "serverSMS_login", QString()},
                {"string", 205, "serverSMS_password", QString()},
                {"string", 206, "serverSMS_apiUrl", QString()},
                {"string", 207, "serverSMS_apiResource", QStringLiteral("/messages/send_sms.json")},
                {"string", 208, "serverSMS_email", QString()}}),
         MessagesGroupId},
    };
}

// The items earlier demo databases were seeded with, which the demo of today seeds otherwise: the
// card faces with the registration address, the seniors' card validity and the assignment rules
// naming the wrong reductions.
QStringList formerItems(const Seed &seed)
{
    // Card face sets are numbered from 302, so 302 gives layout 1 and 305 gives layout 4. Set 306
    // gives 5 and set 2 gives -299, both outside the range tested next, and they go on to the
    // checks by id.
    const int layout = static_cast<int>(seed.id) - 301;
    if (layout >= 1 && layout <= 4)
        return {cardFaceItems(layout, FormerCardFaceAddressKind)};
    if (seed.id == 306)
        return {validityItems(FormerSeniorsReduction)};
    if (seed.id == 559)
        return {assignmentItems(FormerAssignmentRules)};
    // No former text means mendFormerSeed has nothing to compare and leaves the stored set alone.
    return {};
}

// A set stored exactly as an earlier demo database was seeded gets today's items; one an
// administrator changed keeps its own.
bool mendFormerSeed(Server &server, const Seed &seed)
{
    // The complete stored document is compared, name and editor included, so a single changed
    // character is enough for the set to count as the administrator's own.
    const QString stored = storedLpcDocument(server.objects(), seed.id);
    for (const QString &former : formerItems(seed))
        if (stored == lpcDocument(seed.editor, seed.name, former)) {
            // Only the document is replaced; the set's tree entry is left as it is. Afterwards the
            // stored text is today's, which differs from the former one, so the next start finds
            // no match and writes nothing.
            putLpcParameter(server, seed.id, seed.name, lpcDocument(seed.editor, seed.name, seed.items));
            return true;
        }
    return false;
}

} // namespace

// Can run at every start: a stored set is only checked for a former text, and a missing one is
// added. The answer is true when at least one set was added or mended.
bool seedLpcParameterSetsDemo(Server &server)
{
    bool added = false;
    for (const Seed &seed : seeds()) {
        if (server.objects().load(QStringLiteral("LPCParameterClasses.TLPCParameter"), seed.id)) {
            // The mending stands first on purpose. With added in front, the || would skip the call
            // as soon as one set had been added or mended, and later former sets would stay as
            // they were.
            added = mendFormerSeed(server, seed) || added;
            continue;
        }
        putLpcParameter(server, seed.id, seed.name, lpcDocument(seed.editor, seed.name, seed.items));
        // Only a newly added set gets its entry here, so a stored set that someone moved to
        // another group is not moved back.
        putLpcParameterTreeEntry(server, seed.id, seed.name, seed.group, AppId);
        added = true;
    }
    // The two group entries are written when anything changed, even if that was only a mended set.
    // They pass 0 where the sets pass their group. When nothing changed, the tree is not touched.
    if (added) {
        putLpcParameterTreeEntry(server, CardGroupId, QStringLiteral("Karta Mieszkańca i wydruki"), 0, AppId);
        putLpcParameterTreeEntry(server, MessagesGroupId, QStringLiteral("Powiadomienia"), 0, AppId);
    }
    return added;
}

} // namespace server
