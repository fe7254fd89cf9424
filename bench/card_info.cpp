// The card information sheet for a resident with 300 cards, 300 reductions and 50 groups: the
// program's path (the demo's layout, the filler's run-time rows, preparation and PDF) beside a
// QPainter loop drawing the same cells, frames and texts into a QPdfWriter in the same run, the two
// taking turns so that a change in the machine's load falls on both; the texts the loop draws are
// checked to be printed by the program as well. Goal: the program within 3x of the loop, and no
// quadratic growth (the same at 100 and 300 rows). Also the resident memory's growth against the
// prepared pages' size (goal: under 3x). Prints medians and spreads; an argument gives another
// number of runs.
#include "core/lpc/LPCPrintCitizensParameters.h"
#include "core/print/BasePrintManager.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/FrxExport.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/PreparedReport.h"
#include "reports/model/CitizensCardInfoPrintHelper.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoReportDefs.h"
#include "server/http/Server.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

struct TTimes
{
    double Median = 0;
    double Min = 0;
    double Max = 0;
};

TTimes Summary(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return {aValues[aValues.size() / 2], aValues.front(), aValues.back()};
}

double Milliseconds(const std::function<void()> &aRun)
{
    const auto start = std::chrono::steady_clock::now();
    aRun();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The peak resident size since the last ResetPeakResident(), from /proc/self/status (VmHWM).
qint64 PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Sets the peak back to the current resident size (Linux: "5" into clear_refs).
void ResetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QString DemoSet(int aId)
{
    server::ServerConfig config;
    config.databaseFile = QStringLiteral(":memory:");
    server::Server host(config);
    server::seedLpcParameterSetsDemo(host);
    const QString json =
        host.objects().load(QStringLiteral("LPCParameterClasses.TLPCParameter"), aId).value_or(QString());
    for (const QJsonValue &value :
         QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String("fStringProperties")).toArray())
        if (value.toString().contains(QLatin1String("lpc_config")))
            return value.toString();
    return {};
}

struct TTables
{
    QList<QStringList> Groups;
    QList<QStringList> Cards;
    QList<QStringList> Discounts;
};

TTables MakeTables(int aCards, int aDiscounts, int aGroups)
{
    TTables t;
    for (int i = 1; i <= aGroups; ++i)
        t.Groups.append(
            {QString::number(i), QStringLiteral("Rodzaj %1").arg(i % 5), QStringLiteral("Grupa %1").arg(i)});
    for (int i = 1; i <= aCards; ++i)
        t.Cards.append({QString::number(i), QStringLiteral("30550%1").arg(i, 5, 10, QLatin1Char('0')),
                        QStringLiteral("KM %1").arg(i), QStringLiteral("29305500%1").arg(i, 5, 10, QLatin1Char('0')),
                        QStringLiteral("2024-01-02"), QStringLiteral("2024-01-03"), QStringLiteral("2024-01-04"),
                        QStringLiteral("2029-01-04"), QString(), QString()});
    for (int i = 1; i <= aDiscounts; ++i)
        t.Discounts.append({QString::number(i), QStringLiteral("Ulga numer %1").arg(i), QStringLiteral("2024-01-01"),
                            QStringLiteral("2024-12-31"), QStringLiteral("ustawowa")});
    return t;
}

QString Json(const QList<QStringList> &aRows, const QStringList &aKeys)
{
    QJsonArray array;
    for (const QStringList &row : aRows) {
        QJsonObject object;
        for (int k = 0; k < aKeys.size(); ++k)
            object.insert(aKeys.at(k), row.value(k));
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The filler's rows come from a data set the benchmark fills: the server's part is measured apart.
class TBenchCardInfoHelper : public TCitizensCardInfoPrintHelper
{
public:
    using TCitizensCardInfoPrintHelper::TCitizensCardInfoPrintHelper;
    void FillRow(const TTables &aTables)
    {
        TClientDataSet &rows = *ReportDataSet();
        rows.Close();
        rows.FieldDefs().Clear();
        const QStringList texts{
            QStringLiteral("Company"),     QStringLiteral("CompanyAddress"), QStringLiteral("Place"),
            QStringLiteral("Date"),        QStringLiteral("Person"),         QStringLiteral("PESEL"),
            QStringLiteral("MailAddress"), QStringLiteral("Address"),        QStringLiteral("Phone"),
            QStringLiteral("MobilePhone"), QStringLiteral("Email")};
        for (const QString &name : texts)
            rows.FieldDefs().Add(name, TFieldType::ftString, 200);
        rows.FieldDefs().Add(QStringLiteral("SetAdresZamieszkania"), TFieldType::ftInteger);
        for (const char *name : {"GroupsJSON", "CardsJSON", "DiscountsJSON"})
            rows.FieldDefs().Add(QLatin1String(name), TFieldType::ftMemo);
        rows.CreateDataSet();
        rows.Append();
        const QStringList values{QStringLiteral("Urząd Gminy Demonstracyjnej"),
                                 QStringLiteral("ul. Rynek 1"),
                                 QStringLiteral("Wola"),
                                 QStringLiteral("2024-03-05"),
                                 QStringLiteral("Anna Nowak"),
                                 QStringLiteral("85010112345"),
                                 QString(),
                                 QStringLiteral("ul. Leśna 7"),
                                 QStringLiteral("22 111"),
                                 QStringLiteral("600 100"),
                                 QStringLiteral("a@b.pl")};
        for (int i = 0; i < texts.size(); ++i)
            rows.FieldByName(texts.at(i)).SetAsString(values.at(i));
        rows.FieldByName(QStringLiteral("SetAdresZamieszkania")).SetAsInteger(0);
        rows.FieldByName(QStringLiteral("GroupsJSON"))
            .SetAsString(Json(aTables.Groups,
                              {QStringLiteral("Num"), QStringLiteral("GroupType"), QStringLiteral("GroupName")}));
        rows.FieldByName(QStringLiteral("CardsJSON"))
            .SetAsString(
                Json(aTables.Cards, {QStringLiteral("Num"), QStringLiteral("CardNumber"), QStringLiteral("PrintDesc"),
                                     QStringLiteral("BarCode"), QStringLiteral("CREATED"), QStringLiteral("PrintDate"),
                                     QStringLiteral("DeliveryDate"), QStringLiteral("ValidToDate"),
                                     QStringLiteral("BlockedDate"), QStringLiteral("ReturnDate")}));
        rows.FieldByName(QStringLiteral("DiscountsJSON"))
            .SetAsString(Json(aTables.Discounts,
                              {QStringLiteral("Num"), QStringLiteral("DiscountName"), QStringLiteral("ValidFrom"),
                               QStringLiteral("ValidTo"), QStringLiteral("DiscountType")}));
        rows.Post();
    }
};

// The same cells drawn directly: framed cells of text down A4 pages, a new page when one is full.
// aTexts, when given, gets the cells' texts.
void DrawLoop(const QString &aFile, const TTables &aTables, QStringList *aTexts = nullptr)
{
    QPdfWriter pdf(aFile);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    pdf.setResolution(96);
    QPainter painter(&pdf);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    const double pageHeight = 277 * 3.77953;
    const double rowHeight = 6 * 3.77953;
    double top = 62 * 3.77953;
    for (int i = 0; i < 16; ++i)
        painter.drawText(QRectF(0, i * 14, 700, 14), QStringLiteral("Dane mieszkańca %1").arg(i));
    const auto row = [&](const QStringList &aCells, const std::vector<double> &aWidths) {
        if (top + rowHeight > pageHeight) {
            pdf.newPage();
            top = 0;
        }
        double left = 0;
        for (std::size_t c = 0; c < aWidths.size(); ++c) {
            const QRectF cell(left, top, aWidths[c], rowHeight);
            painter.drawRect(cell);
            painter.drawText(cell.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             aCells.value(static_cast<qsizetype>(c)));
            if (aTexts && !aCells.value(static_cast<qsizetype>(c)).isEmpty())
                aTexts->append(aCells.value(static_cast<qsizetype>(c)));
            left += aWidths[c];
        }
        top += rowHeight;
    };
    const double mm = 3.77953;
    for (const QStringList &g : aTables.Groups)
        row(g, {12 * mm, 70 * mm, 108 * mm});
    for (const QStringList &c : aTables.Cards) {
        row({c.value(0), QStringLiteral("Numer:"), c.value(1), QStringLiteral("Utworzona:"), c.value(4),
             QStringLiteral("Ważna do:"), c.value(7)},
            {12 * mm, 22 * mm, 42 * mm, 22 * mm, 35 * mm, 22 * mm, 35 * mm});
        row({QString(), QStringLiteral("Opis:"), c.value(2), QStringLiteral("Wydrukowana:"), c.value(5),
             QStringLiteral("Zablokowana:"), c.value(8)},
            {12 * mm, 22 * mm, 42 * mm, 22 * mm, 35 * mm, 22 * mm, 35 * mm});
        row({QString(), QStringLiteral("Kod:"), c.value(3), QStringLiteral("Wydana:"), c.value(6),
             QStringLiteral("Zwrócona:"), c.value(9)},
            {12 * mm, 22 * mm, 42 * mm, 22 * mm, 35 * mm, 22 * mm, 35 * mm});
    }
    for (const QStringList &d : aTables.Discounts)
        row(d, {12 * mm, 78 * mm, 30 * mm, 30 * mm, 40 * mm});
}

// The texts of the prepared pages' objects, without the spaces around them (the sheet's values
// follow their labels after a space).
QStringList PreparedTexts(const TfrxPreparedReport &aPrepared)
{
    QStringList texts;
    for (int i = 0; i < aPrepared.PageCount(); ++i)
        aPrepared.ReadPage(i)->VisitEach([&](const TfrxComponent &aObject) {
            if (dynamic_cast<const TfrxMemoView *>(aPrepared.SourceObject(aObject))) {
                const QString text = aPrepared.ObjectText(aObject).trimmed();
                if (!text.isEmpty())
                    texts.append(text);
            }
            return true;
        });
    return texts;
}

// The texts the loop draws that the program does not print as often; empty when both print the same
// cells.
QStringList MissingTexts(const QStringList &aProgram, const QStringList &aLoop)
{
    QHash<QString, int> printed;
    for (const QString &text : aProgram)
        ++printed[text];
    QStringList missing;
    for (const QString &text : aLoop)
        if (--printed[text] < 0)
            missing.append(text);
    return missing;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir folder;
    const QString programFile = folder.filePath(QStringLiteral("program.pdf"));
    const QString loopFile = folder.filePath(QStringLiteral("loop.pdf"));
    const QByteArray layout = server::demoCardInfoLayout();
    const QString setText = DemoSet(TLPCPrintCitizensCardInfoParameters::ID);

    // What one run of the program leaves to look at: the resident growth after filling and after
    // preparing, the peak until the PDF is written, the peak once the pages are also saved (as a
    // print keeps them), the saved pages' size and the printed texts.
    struct TProgramRun
    {
        qint64 Filled = 0;
        qint64 Prepared = 0;
        qint64 Peak = 0;
        qint64 PeakSaved = 0;
        qint64 PreparedBytes = 0;
        bool WantTexts = false;
        QStringList Texts;
    };
    const auto programRun = [&](const TTables &aTables, TProgramRun *aRun) {
        const qint64 start = aRun ? ResidentBytes() : 0;
        TBasePrintManager manager;
        auto set = std::make_unique<TLPCPrintCitizensCardInfoParameters>();
        set->Load(setText);
        std::vector<std::unique_ptr<TBaseLPCParameters>> sets;
        sets.push_back(std::move(set));
        TBenchCardInfoHelper helper(&manager.Report(), std::move(sets));
        helper.SetCustomDataSet(true);
        helper.FillRow(aTables);
        manager.LoadPrintLayout(layout);
        helper.SetReport(&manager.Report());
        helper.FillPrintLayout();
        if (aRun)
            aRun->Filled = ResidentBytes() - start;
        manager.PrepareReport();
        if (aRun)
            aRun->Prepared = ResidentBytes() - start;
        ExportFrxPdf(*manager.PreparedPages(), programFile, {});
        if (!aRun)
            return;
        // The kernel's peak is brought up to date lazily: the sizes seen on the way count as well.
        aRun->Peak = std::max({PeakResidentBytes(), ResidentBytes(), start + aRun->Prepared}) - start;
        {
            const QByteArray saved = manager.PreparedPages()->SaveToBytes();
            aRun->PreparedBytes = saved.size();
            aRun->PeakSaved = std::max({PeakResidentBytes(), ResidentBytes(), start + aRun->Peak}) - start;
        }
        if (aRun->WantTexts)
            aRun->Texts = PreparedTexts(*manager.PreparedPages());
    };
    // The resident size before a measured run: the heap's free pages given back first (the
    // allocator keeps them otherwise) and the peak set back to it.
    const auto startMeasure = [] {
        malloc_trim(0);
        const qint64 now = ResidentBytes();
        ResetPeakResident();
        return now;
    };

    const TTables small = MakeTables(100, 100, 17);
    const TTables full = MakeTables(300, 300, 50);
    programRun(full, nullptr); // warm the fonts and caches
    DrawLoop(loopFile, full);

    // Memory, the two sides in turn: the peak growth while one sheet is filled, prepared and
    // written, and what stays once the run is over.
    std::vector<double> peaks, peaksSaved, ratios, ratiosSaved, filled, prepared, retained, loopPeaks;
    qint64 preparedBytes = 0;
    for (int i = 0; i < runs; ++i) {
        const qint64 before = startMeasure();
        TProgramRun run;
        programRun(full, &run);
        malloc_trim(0);
        retained.push_back(std::max<qint64>(0, ResidentBytes() - before) / 1048576.0);
        const double mib = 1048576.0;
        peaks.push_back(std::max<qint64>(0, run.Peak) / mib);
        peaksSaved.push_back(std::max<qint64>(0, run.PeakSaved) / mib);
        ratios.push_back(static_cast<double>(run.Peak) / static_cast<double>(run.PreparedBytes));
        ratiosSaved.push_back(static_cast<double>(run.PeakSaved) / static_cast<double>(run.PreparedBytes));
        filled.push_back(run.Filled / mib);
        prepared.push_back(run.Prepared / mib);
        preparedBytes = run.PreparedBytes;
        const qint64 loopBefore = startMeasure();
        DrawLoop(loopFile, full);
        loopPeaks.push_back(std::max<qint64>(0, PeakResidentBytes() - loopBefore) / mib);
    }

    // Both sides print the same cells: every text the loop draws is printed by the program (which
    // prints the sheet's own headings and the resident's data besides). A difference is told after
    // the figures and fails the run.
    TProgramRun checked;
    checked.WantTexts = true;
    programRun(full, &checked);
    QStringList loopTexts;
    DrawLoop(loopFile, full, &loopTexts);
    QStringList missing = MissingTexts(checked.Texts, loopTexts);
    if (QFileInfo(programFile).size() == 0 || QFileInfo(loopFile).size() == 0)
        missing.append(QStringLiteral("(an empty PDF)"));

    // Time, the three runs in turn, each starting first in its own rounds.
    std::vector<double> programMs, program100Ms, loopMs;
    const std::function<void()> steps[] = {
        [&] { programMs.push_back(Milliseconds([&] { programRun(full, nullptr); })); },
        [&] { loopMs.push_back(Milliseconds([&] { DrawLoop(loopFile, full); })); },
        [&] { program100Ms.push_back(Milliseconds([&] { programRun(small, nullptr); })); },
    };
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < 3; ++k)
            steps[(i + k) % 3]();
    const TTimes program = Summary(programMs);
    const TTimes program100 = Summary(program100Ms);
    const TTimes loop = Summary(loopMs);

    std::printf("card information sheet, 300 cards, 300 reductions, 50 groups, %d runs (ms): program median %.1f "
                "(min %.1f, max %.1f); QPainter loop median %.1f (min %.1f, max %.1f); ratio %.2f (goal at most 3); "
                "%lld cells\n",
                runs, program.Median, program.Min, program.Max, loop.Median, loop.Min, loop.Max,
                loop.Median > 0 ? program.Median / loop.Median : 0.0, static_cast<long long>(loopTexts.size()));
    std::printf("growth: 100 rows each median %.1f ms, 300 rows each %.1f ms (x%.2f for x3 rows)\n", program100.Median,
                program.Median, program100.Median > 0 ? program.Median / program100.Median : 0.0);
    const TTimes peak = Summary(peaks);
    const TTimes ratio = Summary(ratios);
    const TTimes peakSaved = Summary(peaksSaved);
    const TTimes ratioSaved = Summary(ratiosSaved);
    const TTimes loopPeak = Summary(loopPeaks);
    std::printf("memory, %d runs: prepared pages %.2f MiB; peak resident growth while filled, prepared and written to "
                "PDF median %.2f MiB (min %.2f, max %.2f), ratio %.2f (min %.2f, max %.2f) (goal under 3); with the "
                "pages saved as well median %.2f MiB (min %.2f, max %.2f), ratio %.2f (min %.2f, max %.2f); retained "
                "after the run %.2f MiB; the QPainter loop's peak growth %.2f MiB (min %.2f, max %.2f)\n",
                runs, preparedBytes / 1048576.0, peak.Median, peak.Min, peak.Max, ratio.Median, ratio.Min, ratio.Max,
                peakSaved.Median, peakSaved.Min, peakSaved.Max, ratioSaved.Median, ratioSaved.Min, ratioSaved.Max,
                Summary(retained).Median, loopPeak.Median, loopPeak.Min, loopPeak.Max);
    std::printf("memory by step (medians): the layout filled with its rows %.2f MiB, prepared %.2f MiB, the peak "
                "while the PDF is written %.2f MiB\n",
                Summary(filled).Median, Summary(prepared).Median, peak.Median);
    if (!missing.isEmpty()) {
        missing.removeDuplicates();
        std::printf("DIFFERENT OUTPUT: %lld of the loop's %lld cells are not printed whole by the program, e.g. "
                    "\"%s\"\n",
                    static_cast<long long>(MissingTexts(checked.Texts, loopTexts).size()),
                    static_cast<long long>(loopTexts.size()),
                    qPrintable(missing.mid(0, 3).join(QStringLiteral("\", \""))));
        return 1;
    }
    std::printf("same output: the loop's %lld cells are all printed by the program\n",
                static_cast<long long>(loopTexts.size()));
    return 0;
}
