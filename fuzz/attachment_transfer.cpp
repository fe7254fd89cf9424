// The attachment transfer's readers of outside bytes, on arbitrary input: the upload reply read by
// the program, the upload form and the download body read by the server. None may fail; a form
// that is read has parts that lie inside the body, and a body the program writes reads back.
#include "core/attachments/HTTPFileTransfer.h"
#include "server/methods/FileTransfer.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray input(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const THttpFileState state = UploadReplyState(input);
    if (state != hfsTranferOk && state != hfsError)
        __builtin_trap();

    if (const auto parts = server::parseMultipartBody(input)) {
        for (const server::FormPart &part : *parts) {
            if (part.data.size() > 0 &&
                (part.data.data() < input.constData() || part.data.data() + part.data.size() > input.constEnd()))
                __builtin_trap();
        }
    }
    server::canonicalGuid(QString::fromUtf8(input));

    // Whatever the name and sub-folder hold, the body stays one object with those values.
    const qsizetype half = input.size() / 2;
    const QString subDir = QString::fromUtf8(input.left(half));
    const QString name = QString::fromUtf8(input.mid(half));
    const QByteArray body = DownloadRequestBody({{QStringLiteral("GUID"), QStringLiteral("{G}")},
                                                 {QStringLiteral("SubDir"), subDir},
                                                 {QStringLiteral("FileName"), name}});
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    if (object.size() != 3 || object.value(QStringLiteral("SubDir")).toString() != subDir ||
        object.value(QStringLiteral("FileName")).toString() != name)
        __builtin_trap();
    return 0;
}
