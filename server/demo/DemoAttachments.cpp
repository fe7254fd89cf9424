/*
 * Stores up to three small text files as attachments and ties each to a demo resident. It does
 * nothing when no attachments folder is configured, or when the first file's fixed GUID is already
 * in file_attachments, the mark of an earlier run. Otherwise the residents with the lowest ids are
 * paired with the files in order, and the demo account's user id is passed along with each file.
 */
#include "server/demo/DemoAttachments.h"

#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/FileTransfer.h"

namespace server {

namespace {

// Person type of the demo's residents.
constexpr qint64 DemoResidentPersonType = 60;

struct DemoFile
{
    const char *guid;
    const char *name;
    const char *text;
};

// Plain text, so that any desktop opens them.
const DemoFile DemoFiles[] = {
    {"{D3E0A77A-0000-4000-8000-000000000001}", "skan-dowodu.txt",
     "Skan dowodu osobistego (dane demonstracyjne).\r\nSeria i numer: ABC 123456\r\n"},
    {"{D3E0A77A-0000-4000-8000-000000000002}", "wniosek-o-karte.txt",
     "Wniosek o wydanie karty mieszkańca (dane demonstracyjne).\r\nData złożenia: 2025-03-14\r\n"},
    {"{D3E0A77A-0000-4000-8000-000000000003}", "zaswiadczenie-o-nauce.txt",
     "Zaświadczenie o kontynuowaniu nauki (dane demonstracyjne).\r\nRok szkolny 2025/2026\r\n"},
};

} // namespace

bool seedDemoAttachments(Server &server)
{
    if (server.config().attachmentsDirectory.isEmpty())
        return false;
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM file_attachments WHERE guid = ?1"),
                          {QString::fromLatin1(DemoFiles[0].guid)})) > 0)
        return false;
    const SqlResult residents =
        db.query(QStringLiteral("SELECT id FROM persons WHERE person_type_id = ?1 ORDER BY id LIMIT 3"),
                 {DemoResidentPersonType});
    const qint64 administrator =
        toInt64(db.scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {DemoAccount::Login}));
    bool seeded = false;
    // Stops at the shorter list: with two residents only the first two files are stored.
    for (int i = 0; i < residents.Rows.size() && i < static_cast<int>(std::size(DemoFiles)); ++i) {
        const DemoFile &file = DemoFiles[i];
        const QString guid = QString::fromLatin1(file.guid);
        // The GUID and the name are plain ASCII, so fromLatin1 suits them; the text has Polish
        // letters and is handed over as undecoded bytes.
        if (!storeAttachment(server, guid, QString(), QString::fromLatin1(file.name), QByteArray(file.text),
                             administrator))
            continue;
        // Reached only once the file was stored, so a failed one gets no owner and doesn't count
        // as seeded.
        tieAttachmentToOwner(server, guid, AttachmentOwnerKind::PersonDocument, toInt64(residents.Rows[i].value(0)));
        seeded = true;
    }
    return seeded;
}

} // namespace server
