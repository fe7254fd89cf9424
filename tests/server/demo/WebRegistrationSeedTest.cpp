// The demo's online queue ("obsługa przez WWW") and the documents behind it: every resident whose
// online application waits there has the registration form and the application itself among its
// documents, in the state the application is in, also in a database seeded before; and the demo's
// application forms print the landline under "Telefon:" and the mobile beside it, mended in a
// database whose forms were made before.
#include "platform/libraries/ZipArchive.h"
#include "server/demo/DemoFormTemplates.h"
#include "server/demo/DemoSeed.h"
#include "server/demo/DemoWebRegistrations.h"
#include "server/http/Server.h"
#include "server/methods/FileTransfer.h"
#include "tests/server/demo/SqlCount.h"
#include "tests/support/ServerHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Applications of the queue whose resident lacks the registration form or the application's own
// document (202 a card, 204 a change of data, 203 a duplicate, 205 an extension).
#define APPLICATION_DOCUMENT                                                                                           \
    "d.Driver_ID = a.Driver_ID AND d.DriverDocumentActionType_ID = CASE a.ApplicationType WHEN 2 THEN 204"             \
    " WHEN 3 THEN 203 WHEN 4 THEN 205 ELSE 202 END"
constexpr const char *ApplicationsWithoutDocuments =
    "SELECT COUNT(*) FROM person_online_applications a WHERE NOT EXISTS (SELECT 1 FROM driver_documents d"
    " WHERE d.Driver_ID = a.Driver_ID AND d.DriverDocumentActionType_ID = 201) OR NOT EXISTS (SELECT 1 FROM"
    " driver_documents d WHERE " APPLICATION_DOCUMENT ")";
// Applications waiting for review whose document is not waiting ("złożony niepotwierdzony").
constexpr const char *WaitingWithoutWaitingDocument =
    "SELECT COUNT(*) FROM person_online_applications a WHERE a.Confirmed = 0 AND NOT EXISTS (SELECT 1 FROM"
    " driver_documents d WHERE " APPLICATION_DOCUMENT " AND d.State = 1)";

TEST(WebRegistrationSeed, EveryApplicationOfTheQueueHasItsDocuments)
{
    TServerHarness harness;
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    ASSERT_GT(Count(demo, "SELECT COUNT(DISTINCT Driver_ID) FROM person_online_applications"), 100);
    EXPECT_EQ(Count(demo, ApplicationsWithoutDocuments), 0);
    EXPECT_GT(Count(demo, "SELECT COUNT(*) FROM person_online_applications WHERE Confirmed = 0"), 0);
    EXPECT_EQ(Count(demo, WaitingWithoutWaitingDocument), 0);
    EXPECT_FALSE(server::seedDemoWebRegistrations(demo));

    // A database seeded before: documents for the ninth residents only.
    server::Database &db = demo.database();
    db.query(QStringLiteral("DELETE FROM driver_documents WHERE DriverDocumentActionType_ID BETWEEN 201 AND 300 AND"
                            " DocumentNumber LIKE 'WWW/%' AND Driver_ID IN (SELECT Driver_ID FROM"
                            " person_online_applications) AND Driver_ID % 3 = 0"));
    ASSERT_GT(Count(demo, ApplicationsWithoutDocuments), 0);
    const qint64 before = Count(demo, "SELECT COUNT(*) FROM driver_documents WHERE DocumentNumber LIKE 'WWW/%'");
    EXPECT_TRUE(server::seedDemoWebRegistrations(demo));
    EXPECT_EQ(Count(demo, ApplicationsWithoutDocuments), 0);
    EXPECT_EQ(Count(demo, WaitingWithoutWaitingDocument), 0);
    EXPECT_GT(Count(demo, "SELECT COUNT(*) FROM driver_documents WHERE DocumentNumber LIKE 'WWW/%'"), before);
    EXPECT_EQ(Count(demo, "SELECT COUNT(DISTINCT DocumentNumber) FROM driver_documents WHERE DocumentNumber LIKE"
                          " 'WWW/%'"),
              Count(demo, "SELECT COUNT(*) FROM driver_documents WHERE DocumentNumber LIKE 'WWW/%'"))
        << "each registration a number of its own";
}

// The main part of an office document's archive as stored.
QByteArray MainPart(const QString &aFile)
{
    for (const TZipEntry &entry : ReadZipEntries(aFile))
        if (entry.Name == QLatin1String("content.xml") || entry.Name == QLatin1String("word/document.xml"))
            return entry.Data;
    return {};
}

TEST(WebRegistrationSeed, TheApplicationFormsPrintTheLandlineUnderTelefon)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    server::ServerConfig config;
    config.databaseFile = folder.filePath(QStringLiteral("demo.sqlite"));
    TServerHarness harness(config);
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    const QDir attachments(demo.config().attachmentsDirectory);
    const server::SqlResult forms =
        demo.database().query(QStringLiteral("SELECT stored, name FROM file_attachments WHERE name LIKE '%.odt' OR"
                                             " name LIKE '%.docx' ORDER BY guid"));
    ASSERT_EQ(forms.Rows.size(), 4);
    // The paragraph a label opens: its text and the bookmarks the filler writes into.
    const auto paragraph = [](const QByteArray &aPart, const char *aLabel) {
        const qsizetype at = aPart.indexOf(aLabel);
        if (at < 0)
            return QByteArray();
        const qsizetype writer = aPart.indexOf("</text:p>", at);
        const qsizetype word = aPart.indexOf("</w:p>", at);
        return aPart.mid(at, (writer >= 0 ? writer : word) - at);
    };
    const auto phoneLines = [&paragraph](const QByteArray &aPart) {
        return std::make_pair(paragraph(aPart, "Telefon:"), paragraph(aPart, "Telefon komórkowy:"));
    };
    for (const server::SqlRow &row : forms.Rows) {
        const QString name = server::toText(row.value(1));
        const auto [landline, mobile] = phoneLines(MainPart(attachments.filePath(server::toText(row.value(0)))));
        EXPECT_TRUE(landline.contains("\"INF_PHONE\"") && !landline.contains("INF_MOBILE_PHONE"))
            << name.toStdString() << ": " << landline.constData();
        EXPECT_TRUE(mobile.contains("INF_MOBILE_PHONE")) << name.toStdString() << ": " << mobile.constData();
    }

    // Forms made by an earlier demo, the mobile under "Telefon:" alone, get today's lines; a form
    // the office replaced keeps its own.
    const QList<server::FormLine> former{
        {QStringLiteral("Imię i nazwisko:"), {QStringLiteral("INF_FULL_NAME")}, {}},
        {QStringLiteral("PESEL:"), {QStringLiteral("INF_PESEL_FULL")}, {}},
        {QStringLiteral("Adres zamieszkania:"),
         {QStringLiteral("INF_ADDRESS_RESIDENCE_STREET"), QStringLiteral("INF_ADDRESS_RESIDENCE_POSTALCODE"),
          QStringLiteral("INF_ADDRESS_RESIDENCE_PLACE")},
         {}},
        {QStringLiteral("Adres e-mail:"), {QStringLiteral("INF_EMAIL")}, {}},
        {QStringLiteral("Telefon:"), {QStringLiteral("INF_MOBILE_PHONE")}, {}},
        {QStringLiteral("Karta plastikowa:"), {}, QStringLiteral("CARD_STANDARD")},
        {QStringLiteral("Karta w aplikacji mobilnej:"), {}, QStringLiteral("CARD_MOBILE")},
        {QStringLiteral("Zgoda na przetwarzanie danych osobowych:"), {}, QStringLiteral("AGREE_TRUE")},
        {QStringLiteral("Podpis wnioskodawcy: ...................................."), {}, {}}};
    int written = 0;
    for (const server::SqlRow &row : forms.Rows) {
        const QString name = server::toText(row.value(1));
        const server::OfficeKind kind =
            name.endsWith(QLatin1String(".odt")) ? server::OfficeKind::Writer : server::OfficeKind::Word;
        const QString title = kind == server::OfficeKind::Writer ? QStringLiteral("Wniosek o wydanie karty mieszkańca")
                                                                 : QStringLiteral("Formularz rejestracyjny");
        // The last one the office replaced with a form of its own.
        const QList<server::FormLine> lines =
            ++written < 4 ? former : QList<server::FormLine>{{QStringLiteral("Telefon:"), {QStringLiteral("X")}, {}}};
        QFile file(attachments.filePath(server::toText(row.value(0))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(server::officeDocument(kind, server::formBody(kind, title, lines)));
    }
    EXPECT_FALSE(server::seedDemoFormTemplates(demo));
    written = 0;
    for (const server::SqlRow &row : forms.Rows) {
        const QByteArray part = MainPart(attachments.filePath(server::toText(row.value(0))));
        const auto [landline, mobile] = phoneLines(part);
        if (++written < 4) {
            EXPECT_TRUE(landline.contains("\"INF_PHONE\"") && !landline.contains("INF_MOBILE_PHONE"))
                << landline.constData();
            EXPECT_TRUE(mobile.contains("INF_MOBILE_PHONE")) << mobile.constData();
        } else {
            EXPECT_FALSE(part.contains("INF_PHONE")) << "the office's own form stays";
        }
    }
}

} // namespace
