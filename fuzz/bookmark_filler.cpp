// The form-template bookmark filler on arbitrary bytes, written as a template in a folder of its
// own (the first byte picks Writer, Word or either by the archive's entries): it must never crash,
// refuse what it cannot read with its own error, leave a refused template as it was, and never
// write anything beside the template in that folder.
#include "residents/model/DocumentTemplateFiller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    QTemporaryDir root;
    if (!root.isValid() || !QDir(root.path()).mkpath(QStringLiteral("forms")))
        return 0;
    const QString folder = root.filePath(QStringLiteral("forms"));
    const QString file = folder + QStringLiteral("/form.docx");
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    QFile written(file);
    if (!written.open(QIODevice::WriteOnly) || written.write(bytes) != bytes.size())
        return 0;
    written.close();
    const TTemplateKind kinds[] = {TTemplateKind::Unknown, TTemplateKind::Writer, TTemplateKind::Word};
    const TReplacePairsArray pairs{{QStringLiteral("INF_FIRST_NAME"), QStringLiteral("Anna\nNowak")},
                                   {QStringLiteral("INF_CHK_AGREE_TRUE_CHECKED"), QStringLiteral("0")},
                                   {QStringLiteral("INF_CHK_AGREE_FALSE_CHECKED"), QStringLiteral("1")}};
    TTemplateLimits limits;
    limits.MaxEntrySize = 4 << 20;
    limits.MaxTotalSize = 8 << 20;
    limits.MaxEntries = 256;
    limits.MaxXmlDepth = 64;
    try {
        FillTemplateArchive(file, file, kinds[data[0] % 3], pairs, limits);
    } catch (const EDocumentTemplateError &) {
        QFile again(file);
        if (!again.open(QIODevice::ReadOnly) || again.readAll() != bytes)
            std::abort();
    }
    // The template alone in its folder, the folder alone at the top.
    if (QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) !=
            QStringList{QStringLiteral("form.docx")} ||
        QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size() != 1)
        std::abort();
    return 0;
}
