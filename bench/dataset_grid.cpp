// What a data-aware grid asks of the client data set, on one million rows of eight columns loaded
// from a data packet: sorting by a text and by an integer column, a filter text, Locate on a text
// column and the resident memory of the loaded data set with one index and one filter. Filtering
// and Locate are set beside a hand-written loop over the same columns in the same run.
//
// Targets: filter and Locate within 2x of the loop; resident memory <= 2x the packet's size.
#include "platform/dataset/DataSet.h"

#include <QFile>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int RowCount = 1000000;

QByteArray MakePacket()
{
    static const QString first[] = {QStringLiteral("Łukasz"), QStringLiteral("Małgorzata"), QStringLiteral("Wojciech"),
                                    QStringLiteral("Żaneta"), QStringLiteral("Grzegorz"),   QStringLiteral("Agnieszka"),
                                    QStringLiteral("Adam")};
    static const QString last[] = {
        QStringLiteral("Wiśniewski"), QStringLiteral("Dąbrowska"),  QStringLiteral("Szczęsny"),
        QStringLiteral("Kołodziej"),  QStringLiteral("Żółkiewska"), QStringLiteral("Nowak"),
        QStringLiteral("Lis"),        QStringLiteral("Ćwik"),       QStringLiteral("Bąk"),
        QStringLiteral("Ostrowski"),  QStringLiteral("Mazur")};
    static const QString cities[] = {QStringLiteral("Kraków"), QStringLiteral("Warszawa"), QStringLiteral("Łódź"),
                                     QStringLiteral("Gdańsk"), QStringLiteral("Wrocław"),  QStringLiteral("Poznań")};
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 40);
    ds.FieldDefs().Add(QStringLiteral("CITY"), TFieldType::ftString, 30);
    ds.FieldDefs().Add(QStringLiteral("AGE"), TFieldType::ftInteger);
    ds.FieldDefs().Add(QStringLiteral("CARD_NUMBER"), TFieldType::ftLargeint);
    ds.FieldDefs().Add(QStringLiteral("MODIFIED"), TFieldType::ftDateTime);
    ds.FieldDefs().Add(QStringLiteral("ACTIVE"), TFieldType::ftBoolean);
    ds.FieldDefs().Add(QStringLiteral("FARE"), TFieldType::ftCurrency);
    ds.CreateDataSet();
    quint32 seed = 12345;
    const auto random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int i = 0; i < RowCount; ++i) {
        ds.Append();
        ds.Fields(0).SetAsInteger(i + 1);
        ds.Fields(1).SetAsString(last[random() % 11] + QLatin1Char(' ') + first[random() % 7] + QLatin1Char(' ') +
                                 QString::number(random() % 100000));
        ds.Fields(2).SetAsString(cities[random() % 6]);
        ds.Fields(3).SetAsInteger(static_cast<int>(18 + random() % 70));
        ds.Fields(4).SetAsLargeInt(Q_INT64_C(1000000000000) + i * 7919LL);
        ds.Fields(5).SetAsDateTime(TDateTime(45000.0 + i / 1440.0));
        ds.Fields(6).SetAsBoolean(i % 3 != 0);
        ds.Fields(7).SetAsCurrency(Currency::FromRaw(i * 25LL));
        ds.Post();
    }
    // A unique name at the end for Locate.
    ds.Last();
    ds.Edit();
    ds.Fields(1).SetAsString(QStringLiteral("Zażółć Gęślą"));
    ds.Post();
    return ds.SaveToBytes();
}

qint64 ResidentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The best of a few runs of aWork, in milliseconds.
template <class F> double BestMs(F aWork, int aRuns = 3)
{
    double best = 1e300;
    for (int i = 0; i < aRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        aWork();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main()
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const QByteArray packet = MakePacket();
    const qint64 before = ResidentBytes();
    TClientDataSet ds;
    ds.LoadFromBytes(packet);
    const TDataStore &store = *ds.Store();
    const int name = ds.FieldByName(QStringLiteral("NAME")).Index();
    const int city = ds.FieldByName(QStringLiteral("CITY")).Index();
    const int age = ds.FieldByName(QStringLiteral("AGE")).Index();
    std::printf("rows %d, columns %d, packet %.1f MB\n", ds.RecordCount(), ds.FieldCount(), packet.size() / 1e6);

    const double sortText = BestMs([&] {
        ds.SetIndexFieldNames(QString());
        ds.SetIndexFieldNames(QStringLiteral("NAME"));
    });
    const double sortInt = BestMs([&] {
        ds.SetIndexFieldNames(QString());
        ds.SetIndexFieldNames(QStringLiteral("AGE"));
    });
    std::printf("sort by NAME (text, Polish collation)   %8.1f ms\n", sortText);
    std::printf("sort by AGE (integer)                   %8.1f ms\n", sortInt);
    ds.SetIndexFieldNames(QString());

    // The filter, against a loop that tests the same two columns of every record.
    const QString filter = QStringLiteral("(CITY = 'Kraków') and (AGE > 30)");
    int kept = 0;
    const double filterMs = BestMs([&] {
        ds.SetFiltered(false);
        ds.SetFilter(QString());
        ds.SetFilter(filter);
        ds.SetFiltered(true);
        kept = ds.RecordCount();
    });
    ds.SetFiltered(false);
    std::vector<quint32> loopKept;
    const QString krakow = QStringLiteral("Kraków");
    const double loopFilterMs = BestMs([&] {
        loopKept.clear();
        const TPodArray<quint32> &order = store.Order();
        for (std::size_t i = 0; i < order.size(); ++i) {
            const quint32 record = order[i];
            if (!store.Column(city).IsNull(record) && store.String(city, record) == krakow &&
                !store.Column(age).IsNull(record) && store.Column(age).Int32s[record] > 30)
                loopKept.push_back(record);
        }
    });
    std::printf("filter %s: %d rows  %8.1f ms; hand-written loop %8.1f ms (%zu rows): x%.2f\n", qPrintable(filter),
                kept, filterMs, loopFilterMs, loopKept.size(), filterMs / loopFilterMs);

    // Locate of the last record by name, against a loop over the same column.
    const QString wanted = QStringLiteral("Zażółć Gęślą");
    bool found = false;
    const double locateMs = BestMs([&] {
        ds.First();
        found = ds.Locate(QStringLiteral("NAME"), Variant(wanted));
    });
    qint64 loopFound = -1;
    const double loopLocateMs = BestMs([&] {
        loopFound = -1;
        const TPodArray<quint32> &order = store.Order();
        for (std::size_t i = 0; i < order.size(); ++i)
            if (store.String(name, order[i]) == wanted) {
                loopFound = static_cast<qint64>(i);
                break;
            }
    });
    std::printf("Locate NAME (last row, found %d)        %8.1f ms; hand-written loop %8.1f ms: x%.2f\n", found,
                locateMs, loopLocateMs, locateMs / loopLocateMs);

    // Resident memory with one index and one filter in force.
    ds.SetIndexFieldNames(QStringLiteral("NAME"));
    ds.SetFilter(filter);
    ds.SetFiltered(true);
    const qint64 resident = ResidentBytes() - before;
    std::printf("resident memory with one index and one filter %.1f MB = x%.2f the packet\n", resident / 1e6,
                static_cast<double>(resident) / packet.size());
    return 0;
}
