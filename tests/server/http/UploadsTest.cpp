// Uploads over real sockets: bodies written to disk as they arrive (announced lengths reserve
// nothing), a user's place among the uploads running at once and its storage quota (503 with the
// reason past either), and no file left behind by a refused, failed or duplicate upload.
#include "server/http/Server.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// The process's resident memory (kB).
qint64 ProcessResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

class Uploads : public ::testing::Test
{
protected:
    void Start(server::ServerConfig aConfig = {}) { Harness = std::make_unique<TServerHarness>(aConfig); }

    static QByteArray Guid(int aNumber)
    {
        return QStringLiteral("{0A1B2C3D-0000-4000-8000-%1}").arg(aNumber, 12, 10, QLatin1Char('0')).toLatin1();
    }
    static QByteArray Form(const QByteArray &aGuid, const QByteArray &aContent)
    {
        return "--XyZ\r\nContent-Disposition: form-data; name=\"GUID\"\r\n\r\n" + aGuid +
               "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"SubDir\"\r\n\r\nosoby\r\n"
               "--XyZ\r\nContent-Disposition: form-data; name=\"FileName\"; filename=\"skan.pdf\"\r\n"
               "Content-Type: application/octet-stream\r\n\r\n" +
               aContent + "\r\n--XyZ--\r\n";
    }
    QByteArray Head(qint64 aLength, const QString &aLogin = TServerHarness::UserLogin,
                    const QString &aPassword = TServerHarness::UserPassword) const
    {
        return "POST " + Harness->Server().config().basePath +
               "THttpTessaria/UploadFile HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n" +
               BasicAuthorizationHeader(aLogin, aPassword) + "\r\nContent-Length: " + QByteArray::number(aLength) +
               "\r\n\r\n";
    }
    // Status and the reason in the body.
    std::pair<int, QString> Upload(const QByteArray &aGuid, const QByteArray &aContent,
                                   const QString &aLogin = TServerHarness::UserLogin,
                                   const QString &aPassword = TServerHarness::UserPassword)
    {
        const QByteArray body = Form(aGuid, aContent);
        TRawConnection connection(Harness->Server().port());
        connection.Send(Head(body.size(), aLogin, aPassword) + body);
        const QByteArray reply = connection.ReadReply(std::chrono::seconds(30));
        return {TRawConnection::Status(reply),
                QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value("error").toString()};
    }
    QStringList StoredFiles() const
    {
        return QDir(Harness->Server().config().attachmentsDirectory).entryList(QDir::Files | QDir::Hidden);
    }
    QByteArray StoredContent(const QByteArray &aGuid)
    {
        const QString stored = server::toText(Harness->Server().database().scalar(
            QStringLiteral("SELECT stored FROM file_attachments WHERE guid = ?1"), {QString::fromLatin1(aGuid)}));
        QFile file(QDir(Harness->Server().config().attachmentsDirectory).filePath(stored));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList SpoolFiles()
    {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("tessaria-body-*")}, QDir::Files | QDir::Hidden);
    }

    std::unique_ptr<TServerHarness> Harness;
};

// Sixteen senders announce 200 MB each and send a little: nothing is reserved for what they
// announced; a user has four places for large uploads at once, the others hear why not.
TEST_F(Uploads, AnnouncedLengthsReserveNothingAndAUserSendsFewAtOnce)
{
    Start();
    const qint64 before = ProcessResidentKb();
    std::vector<std::unique_ptr<TRawConnection>> senders;
    for (int i = 0; i < 16; ++i) {
        senders.push_back(std::make_unique<TRawConnection>(Harness->Server().port()));
        senders.back()->Send(Head(200ll * 1024 * 1024) + Form(Guid(i), QByteArray(64 * 1024, 'x')).left(32 * 1024));
    }
    int busy = 0;
    for (const auto &sender : senders) {
        const QByteArray reply = sender->ReadReply(std::chrono::milliseconds(1500));
        if (reply.isEmpty())
            continue;
        EXPECT_EQ(TRawConnection::Status(reply), 503);
        EXPECT_TRUE(QJsonDocument::fromJson(TRawConnection::Body(reply))
                        .object()
                        .value("error")
                        .toString()
                        .startsWith(QStringLiteral("Zbyt wiele plików przesyłanych naraz")))
            << reply.toStdString();
        ++busy;
    }
    EXPECT_EQ(busy, 12);
    EXPECT_LT(ProcessResidentKb() - before, 64 * 1024);

    // The server goes on serving, and the places come back once the senders are gone.
    senders.clear();
    const QByteArray content(3 * 1024 * 1024, 'z');
    EXPECT_TRUE(WaitUntil([&]() { return Upload(Guid(100), content).first == 200; }, std::chrono::seconds(10)));
    EXPECT_EQ(StoredContent(Guid(100)), content);
}

// A large upload is written to disk as it arrives and copied from there into place: the stored
// file is the file part byte for byte, and neither the spool file nor a part file stays.
TEST_F(Uploads, ALargeUploadIsStoredWholeAndLeavesNoSpoolFile)
{
    Start();
    const QStringList spooled = SpoolFiles();
    QByteArray content(12 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 7919) % 251);
    // Bytes that resemble the boundary stay in the file.
    content.replace(5000000, 9, "\r\n--XyZab");
    const auto [status, error] = Upload(Guid(1), content);
    ASSERT_EQ(status, 200) << error.toStdString();
    EXPECT_EQ(StoredContent(Guid(1)), content);
    EXPECT_EQ(StoredFiles().size(), 1);
    EXPECT_EQ(SpoolFiles(), spooled);
}

TEST_F(Uploads, AUsersFilesStayWithinItsQuota)
{
    server::ServerConfig config;
    config.attachmentQuotaBytes = 3 * 1024 * 1024;
    Start(config);
    const QByteArray two(2 * 1024 * 1024, 'a');
    ASSERT_EQ(Upload(Guid(1), two).first, 200);
    const QStringList stored = StoredFiles();
    const auto [status, error] = Upload(Guid(2), two);
    EXPECT_EQ(status, 503);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Przekroczono limit miejsca na załączniki"))) << error.toStdString();
    EXPECT_EQ(StoredFiles(), stored) << "nothing of the refused upload stays";
    // The file's own size does not count against its replacement.
    const QByteArray larger(5 * 1024 * 512, 'b');
    EXPECT_EQ(Upload(Guid(1), larger).first, 200);
    EXPECT_EQ(StoredContent(Guid(1)), larger);
    EXPECT_EQ(StoredFiles(), stored);
}

// Two senders upload one new GUID at once, round after round: one file per GUID, holding one of
// the two contents whole; a refused replacement leaves the folder as it was.
TEST_F(Uploads, DuplicateAndRefusedUploadsOfOneGuidLeaveNoOrphan)
{
    Start();
    for (int round = 0; round < 6; ++round) {
        const QByteArray guid = Guid(round);
        const QByteArray first(300 * 1024 + round, 'p');
        const QByteArray second(200 * 1024 + round, 'q');
        int statuses[2] = {0, 0};
        {
            std::jthread a([&]() { statuses[0] = Upload(guid, first).first; });
            std::jthread b([&]() { statuses[1] = Upload(guid, second).first; });
        }
        EXPECT_EQ(statuses[0], 200);
        EXPECT_EQ(statuses[1], 200);
        const QByteArray stored = StoredContent(guid);
        EXPECT_TRUE(stored == first || stored == second) << "round " << round;
    }
    EXPECT_EQ(StoredFiles().size(), 6);

    // Another user may not replace the file: refused, nothing added.
    Harness->Server().addUser(QStringLiteral("obcy"), QStringLiteral("obcy"));
    const QStringList before = StoredFiles();
    EXPECT_EQ(Upload(Guid(0), QByteArray(100 * 1024, 'o'), QStringLiteral("obcy"), QStringLiteral("obcy")).first, 403);
    EXPECT_EQ(Upload(Guid(0), "", QStringLiteral("obcy"), QStringLiteral("obcy")).first, 403);
    EXPECT_EQ(StoredFiles(), before);
}

} // namespace
