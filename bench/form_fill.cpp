// Filling a registration form: a Word template of about 2 MB (its text with 100 bookmarks and a
// picture that does not compress) filled by the program's bookmark filler, beside the same
// archive read and written again by libzip alone (every entry read, then added to a new archive
// with its own compression). The two take turns round by round on copies of the same template;
// both sides are timed the same way, from the file on disk to the new file closed. The filled
// file is checked (every bookmark's text is in it), as is the copy (same entries, same bytes).
// Prints the medians and their ratio beside the goal of 2.
#include "platform/libraries/ZipArchive.h"
#include "platform/libraries/ZipLibrary.h"
#include "residents/model/DocumentTemplateFiller.h"
#include "server/demo/DemoFormTemplates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Bookmarks = 100;
constexpr int Rounds = 15;

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

struct TDiscard
{
    void operator()(zip_t *aArchive) const { Zip().zip_discard(aArchive); }
};

// libzip alone: every entry read into memory, then written to a new archive in order with its
// own compression.
void RewriteWithLibzip(const QString &aSource, const QString &aTarget)
{
    int code = 0;
    std::unique_ptr<zip_t, TDiscard> in(Zip().zip_open(QFile::encodeName(aSource).constData(), ZIP_RDONLY, &code));
    std::unique_ptr<zip_t, TDiscard> out(
        Zip().zip_open(QFile::encodeName(aTarget).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!in || !out)
        throw std::runtime_error("libzip: cannot open");
    const zip_int64_t count = Zip().zip_get_num_entries(in.get(), 0);
    std::vector<QByteArray> buffers(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        Zip().zip_stat_init(&stat);
        Zip().zip_stat_index(in.get(), static_cast<zip_uint64_t>(i), 0, &stat);
        QByteArray &data = buffers[static_cast<size_t>(i)];
        data.resize(static_cast<qsizetype>(stat.size));
        zip_file_t *file = Zip().zip_fopen_index(in.get(), static_cast<zip_uint64_t>(i), 0);
        if (!file || Zip().zip_fread(file, data.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
            throw std::runtime_error("libzip: cannot read");
        Zip().zip_fclose(file);
        zip_source_t *source = Zip().zip_source_buffer(out.get(), data.constData(), stat.size, 0);
        const zip_int64_t index = Zip().zip_file_add(out.get(), stat.name, source, ZIP_FL_ENC_UTF_8);
        Zip().zip_set_file_compression(out.get(), static_cast<zip_uint64_t>(index),
                                       stat.comp_method == ZIP_CM_STORE ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (Zip().zip_close(out.get()) < 0)
        throw std::runtime_error("libzip: cannot write");
    out.release();
}

QByteArray Template(TReplacePairsArray &aPairs)
{
    QList<server::FormLine> lines;
    for (int i = 0; i < Bookmarks; ++i) {
        const QString name = QStringLiteral("INF_FIELD_%1").arg(i);
        lines.append({QStringLiteral("Pole %1 formularza rejestracyjnego:").arg(i), {name}, {}});
        AddReplacePair(aPairs, name, QStringLiteral("Wartość numer %1 dla mieszkańca").arg(i));
    }
    QByteArray picture(2040 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
    return server::officeDocument(server::OfficeKind::Word,
                                  server::formBody(server::OfficeKind::Word, QStringLiteral("Formularz"), lines),
                                  {{QStringLiteral("word/media/image1.png"), picture, false}});
}

void Write(const QString &aFile, const QByteArray &aBytes)
{
    QFile file(aFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(aBytes) != aBytes.size())
        throw std::runtime_error("cannot write the template");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        QTemporaryDir folder;
        TReplacePairsArray pairs;
        const QByteArray bytes = Template(pairs);
        const QString source = folder.filePath(QStringLiteral("template.docx"));
        Write(source, bytes);
        const QString filled = folder.filePath(QStringLiteral("filled.docx"));
        const QString copied = folder.filePath(QStringLiteral("copied.docx"));
        std::vector<double> ours;
        std::vector<double> libzip;
        QElapsedTimer timer;
        for (int round = -1; round < Rounds; ++round) { // round -1 warms both up
            timer.start();
            FillTemplateArchive(source, filled, TTemplateKind::Word, pairs);
            const double oursMs = timer.nsecsElapsed() / 1e6;
            timer.start();
            RewriteWithLibzip(source, copied);
            const double libzipMs = timer.nsecsElapsed() / 1e6;
            if (round >= 0) {
                ours.push_back(oursMs);
                libzip.push_back(libzipMs);
            }
        }
        // The outputs: every value in the filled text, the copy the same entries as the template.
        const std::vector<TZipEntry> templateEntries = ReadZipEntries(source);
        const std::vector<TZipEntry> filledEntries = ReadZipEntries(filled);
        const std::vector<TZipEntry> copiedEntries = ReadZipEntries(copied);
        if (filledEntries.size() != templateEntries.size() || copiedEntries.size() != templateEntries.size())
            throw std::runtime_error("an output lost entries");
        for (size_t i = 0; i < templateEntries.size(); ++i)
            if (copiedEntries[i].Data != templateEntries[i].Data)
                throw std::runtime_error("the libzip copy differs");
        const QString text = QString::fromUtf8(filledEntries[2].Data);
        for (const TReplacePairs &pair : pairs)
            if (!text.contains(pair.Text))
                throw std::runtime_error("the filled template lacks a value");
        const double oursMs = Median(ours);
        const double libzipMs = Median(libzip);
        std::printf("Template %.2f MB, %d bookmarks; median of %d interleaved rounds.\n", bytes.size() / 1048576.0,
                    Bookmarks, Rounds);
        std::printf("form fill: ours %8.2f ms  libzip read+rewrite %8.2f ms  ratio %5.2f  (goal <= 2.00)\n", oursMs,
                    libzipMs, oursMs / libzipMs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_form_fill: %s\n", e.what());
        return 1;
    }
    return 0;
}
