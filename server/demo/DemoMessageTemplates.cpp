/*
 * Gives a demo database its message templates and points two parameter sets at the running server.
 * The templates are written once, only while there are none, whereas the two point functions write
 * again at each call so that the stored addresses follow the server's. pointDemoSmsGateway changes
 * a set that must already exist, so seedLpcParameterSetsDemo has to run before it.
 */
#include "server/demo/DemoMessageTemplates.h"

#include "server/http/Server.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/MessageTemplates.h"

namespace server {

namespace {

// Not among the sets of seedLpcParameterSetsDemo: pointDemoWebPortal creates it along with its
// tree entry.
constexpr qint64 WebPortalSet = 310;
constexpr qint64 SmsGatewaySet = 561;
constexpr qint64 DemoAppId = 9;
// The same group as MessagesGroupId in DemoLpcParameterSets.cpp, which writes the group's own
// entry.
constexpr qint64 DemoMessagesGroupId = 11;

struct DemoTemplate
{
    qint64 id;
    int kind;
    const char *name;
    const char *content;
    bool protectedTemplate;
};

// In these texts each list's START marker is paired with a KONIEC marker, with the markup of one
// row between them and the enclosing list tags outside. Keep both when editing a row.
const DemoTemplate DemoTemplates[] = {
    {1, 1, "Karta do odbioru",
     "<p>Dzień dobry %MIESZKANIEC_IMIĘ% %MIESZKANIEC_NAZWISKO%,</p>\n"
     "<p>w urzędzie czekają na odbiór karty:</p>\n<ul>\n"
     "%LISTA_KART_ODBIÓR_START%<li>karta %KARTA_ODBIÓR_NUMER% (kod %KARTA_ODBIÓR_KOD_KRESKOWY%), ważna do "
     "%KARTA_ODBIÓR_WAŻNA_DO%</li>\n%LISTA_KART_ODBIÓR_KONIEC%</ul>\n<p>Pozdrawiamy,<br>%PRACOWNIK%</p>",
     false},
    {2, 1, "Powiadomienie o końcu ważności karty",
     "<p>Dzień dobry,</p>\n<p>ważność tych kart wkrótce się kończy:</p>\n<ul>\n"
     "%LISTA_KART_WAŻNOŚĆ_START%<li>%KARTA_WAŻNOŚĆ_NUMER%: do %KARTA_WAŻNOŚĆ_WAŻNA_DO%</li>\n"
     "%LISTA_KART_WAŻNOŚĆ_KONIEC%</ul>",
     true},
    {3, 2, "Karta do odbioru (SMS)", "Karta %KARTA_ODBIÓR_NUMER% czeka na odbiór w urzędzie. %PRACOWNIK%", false},
    {4, 1, "Ulgi kończące się",
     "<p>Dzień dobry %MIESZKANIEC_IMIĘ%,</p>\n<p>wkrótce kończą się ulgi:</p>\n<ul>\n"
     "%LISTA_ULG_START%<li>%ULGA_NAZWA% do %ULGA_WAŻNA_DO%</li>\n%LISTA_ULG_KONIEC%</ul>",
     false},
    {5, 4, "Potwierdzenie wniosku", "<p>Wniosek przyjęto. Potwierdź go: %LINK%</p>", false},
    {52, 1, "Przypomnienie o końcu ważności karty",
     "<p>Przypominamy:</p>\n%LISTA_KART_WAŻNOŚĆ_START%<p>karta %KARTA_WAŻNOŚĆ_NUMER% jest ważna do "
     "%KARTA_WAŻNOŚĆ_WAŻNA_DO%</p>\n%LISTA_KART_WAŻNOŚĆ_KONIEC%",
     true},
};

} // namespace

bool seedDemoMessageTemplates(Server &server)
{
    // Any stored template means the office has its own: the demo's are not added again.
    if (messageTemplateCount(server) > 0)
        return false;
    for (const DemoTemplate &item : DemoTemplates)
        putMessageTemplate(server, item.id, item.kind, QString::fromUtf8(item.name), QString::fromUtf8(item.content),
                           item.protectedTemplate);
    return true;
}

// Overwrites the set without looking at what is stored, so an address edited by hand lasts until
// the next call.
void pointDemoWebPortal(Server &server)
{
    const QString name = QStringLiteral("Adres portalu");
    putLpcParameter(server, WebPortalSet, name,
                    lpcDocument(QStringLiteral("TframeVQUrlAddressLPCParameterEditor"), name,
                                lpcItem("string", 100, QStringLiteral("UrlAddressParam"), server.methodUrl())));
    putLpcParameterTreeEntry(server, WebPortalSet, name, DemoMessagesGroupId, DemoAppId);
}

void pointDemoSmsGateway(Server &server)
{
    // Without a stored set there is nothing to point, and none is created. The name is kept for
    // the rewrite below, so a renamed set keeps its new name.
    const std::optional<QString> name = storedLpcName(server.objects(), SmsGatewaySet);
    if (!name)
        return;
    struct GatewayItem
    {
        const char *type;
        int id;
        const char *name;
        QString fallback; // for a blank stored value
    };
    const QString demoAccount = QStringLiteral("demo");
    // The document is rebuilt from this table alone, so an item missing here would vanish from the
    // stored set at the next call. Ids, types and names match those seeded for set 561.
    const GatewayItem gatewayItems[] = {
        {"integer", 100, "global_SmsAPI", QStringLiteral("1")},
        {"string", 101, "global_Sender", QStringLiteral("Gmina Demo")},
        {"boolean", 200, "serverSMS_useAPI", QStringLiteral("true")},
        {"boolean", 201, "serverSMS_usePL", QStringLiteral("true")},
        {"boolean", 202, "serverSMS_useMultipartSMS", QStringLiteral("false")},
        {"string", 203, "serverSMS_key", QString()},
        {"string", 204, "serverSMS_login", demoAccount},
        {"string", 205, "serverSMS_password", demoAccount},
        {"string", 206, "serverSMS_apiUrl", QString()},
        {"string", 207, "serverSMS_apiResource", QString::fromLatin1(SmsGatewayResource)},
        {"string", 208, "serverSMS_email", QString()},
    };
    QString text;
    for (const GatewayItem &item : gatewayItems) {
        // The stand-in's address and sending switched on; the rest as the administrator left it.
        QString value = item.id == 206   ? server.rootUrl()
                        : item.id == 100 ? QStringLiteral("1")
                                         : storedLpcItem(server.objects(), SmsGatewaySet, item.id);
        // A value of nothing but spaces counts as blank too. A blank sender becomes Gmina Demo,
        // while any other sender is written back untrimmed.
        if (value.trimmed().isEmpty())
            value = item.fallback;
        text += lpcItem(item.type, item.id, QString::fromLatin1(item.name), value);
    }
    putLpcParameter(server, SmsGatewaySet, *name, lpcDocument(QStringLiteral("TSmsApisEditor"), *name, text));
}

} // namespace server
