// What a data-aware grid asks of the client data set, on one million rows of eight columns loaded
// from a data packet: sorting by a text and by an integer column, a filter text, Locate on a text
// column and the resident memory of the loaded data set with one index and one filter. Filtering
// and Locate are set beside a hand-written loop that compares the stored bytes and numbers of the
// same columns (no string made per row).
//
// Targets: filter within 1.5x and Locate within 2x of the loop; resident memory <= 2x the packet's size; the
// text sort no worse than n log n from a tenth of the rows to all of them.
//
// Beside each figure, what a Qt developer would use instead: a QSortFilterProxyModel over a
// QStandardItemModel holding the same values (sort, a filterAcceptsRow equivalent to the filter
// text, match() for Locate, resident memory), and data() for one screen of 50 rows x 8 columns
// after a sort through the grid's own item model. Targets: text sort >= 15x and integer sort and
// filtering >= 3x faster than the proxy model; the screen of data() under 1 ms.
//
// Both sides run under the Polish locale (the proxy model's locale-aware sort then uses the same
// Polish collation as the data set's index), in turn, each timed as the thread's processor time
// (best of the rounds), so that other work on a shared machine does not blur the comparison.
// Every pair is checked to give the same rows in the same order; a difference ends the program.
// An argument gives another row count.
#include "platform/dataset/DataSet.h"
#include "platform/strings/CodePages.h"
#include "ui/models/DataSetModel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int RowCount = 1000000;

QByteArray MakePacket(int aRows)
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
    for (int i = 0; i < aRows; ++i) {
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
    // What the arrays gave back and the allocator kept is not the data set's.
    PodMemory::ReleaseKeptBlocks();
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The processor time of this thread, in milliseconds: the machine's other work does not count.
double ThreadMs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// Runs aOurs and aTheirs in turn aRounds times; the best of each, in milliseconds of the
// thread's processor time, and the ratio ours / theirs of every round.
struct TPair
{
    double Ours = 1e300;
    double Theirs = 1e300;
    std::vector<double> Ratios;

    // "median x1.23 (1.10-1.40)": the rounds' ratios, their median and their range.
    std::string Spread() const
    {
        std::vector<double> sorted = Ratios;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty())
            return {};
        char text[96];
        std::snprintf(text, sizeof text, "median x%.2f (%.2f-%.2f over %zu rounds)", sorted[sorted.size() / 2],
                      sorted.front(), sorted.back(), sorted.size());
        return text;
    }
};
template <class A, class B> TPair InTurn(int aRounds, A aOurs, B aTheirs)
{
    TPair best;
    for (int i = 0; i < aRounds; ++i) {
        double start = ThreadMs();
        aOurs();
        const double ours = ThreadMs() - start;
        best.Ours = std::min(best.Ours, ours);
        start = ThreadMs();
        aTheirs();
        const double theirs = ThreadMs() - start;
        best.Theirs = std::min(best.Theirs, theirs);
        best.Ratios.push_back(theirs > 0 ? ours / theirs : 0);
    }
    return best;
}

template <class F> double BestMs(F aWork, int aRuns = 3)
{
    return InTurn(aRuns, aWork, [] {}).Ours;
}

[[noreturn]] void Differ(const char *aWhat)
{
    std::fprintf(stderr, "the two sides differ: %s\n", aWhat);
    std::exit(1);
}

// The records of the data set's view, in its order.
std::vector<quint32> ViewRecords(const TClientDataSet &aDataSet)
{
    std::vector<quint32> records(aDataSet.ViewCount());
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i] = aDataSet.ViewRecord(i);
    return records;
}

// The records of the proxy model's rows, in its order (a source row is a record number: the
// standard model holds the records in their natural order, which is the packet's).
std::vector<quint32> ProxyRecords(const QSortFilterProxyModel &aProxy)
{
    std::vector<quint32> records(static_cast<std::size_t>(aProxy.rowCount()));
    for (int i = 0; i < aProxy.rowCount(); ++i)
        records[static_cast<std::size_t>(i)] = static_cast<quint32>(aProxy.mapToSource(aProxy.index(i, 0)).row());
    return records;
}

// aText as a column stores it, for a comparison of stored bytes.
QByteArray StoredBytes(const TColumn &aColumn, const QString &aText)
{
    if (aColumn.Encoding == TColumnEncoding::Utf16)
        return QByteArray(reinterpret_cast<const char *>(aText.utf16()), aText.size() * 2);
    return EncodeCp1250(aText);
}

// The proxy model's filter: the same condition as the filter text, written as a Qt developer would.
class TCityAgeProxy : public QSortFilterProxyModel
{
public:
    bool Filtering = false;
    int City = 0;
    int Age = 0;

protected:
    bool filterAcceptsRow(int aRow, const QModelIndex &aParent) const override
    {
        if (!Filtering)
            return true;
        const QAbstractItemModel *source = sourceModel();
        return source->index(aRow, City, aParent).data().toString() == QStringLiteral("Kraków") &&
               source->index(aRow, Age, aParent).data().toInt() > 30;
    }
};

// The same values in a QStandardItemModel: one item per cell, the value in the display role.
std::unique_ptr<QStandardItemModel> StandardModel(TClientDataSet &aDataSet)
{
    auto model = std::make_unique<QStandardItemModel>(0, aDataSet.FieldCount());
    const TDataStore &store = *aDataSet.Store();
    const TPodArray<quint32> &order = store.Order();
    for (std::size_t i = 0; i < order.size(); ++i) {
        QList<QStandardItem *> row;
        row.reserve(aDataSet.FieldCount());
        for (int column = 0; column < aDataSet.FieldCount(); ++column) {
            auto *item = new QStandardItem;
            const Variant value = store.Value(column, order[i]);
            switch (value.VarType()) {
            case TVarType::Integer:
                item->setData(value.AsInteger(), Qt::DisplayRole);
                break;
            case TVarType::Int64:
                item->setData(value.AsInt64(), Qt::DisplayRole);
                break;
            case TVarType::Boolean:
                item->setData(value.AsBoolean(), Qt::DisplayRole);
                break;
            case TVarType::Double:
            case TVarType::Date:
                item->setData(value.AsDouble(), Qt::DisplayRole);
                break;
            case TVarType::Currency:
                item->setData(value.AsCurrency().ToDouble(), Qt::DisplayRole);
                break;
            default:
                item->setData(VarToStr(value), Qt::DisplayRole);
                break;
            }
            row.append(item);
        }
        model->appendRow(row);
    }
    return model;
}

double Ratio(double aProxy, double aOurs)
{
    return aOurs > 0 ? aProxy / aOurs : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The Polish locale for both sides: the proxy model's locale-aware comparison follows the
    // default locale's collation, the data set's index always sorts text with Polish collation.
    setenv("LC_ALL", "pl_PL.UTF-8", 1);
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    if (argc > 1)
        RowCount = std::max(10, atoi(argv[1]));
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);

    // The text sort on a tenth of the rows, for its growth.
    double sortTenth = 0;
    {
        TClientDataSet tenth;
        tenth.LoadFromBytes(MakePacket(RowCount / 10));
        sortTenth = BestMs([&] {
            tenth.SetIndexFieldNames(QString());
            tenth.SetIndexFieldNames(QStringLiteral("NAME"));
        });
    }

    const QByteArray packet = MakePacket(RowCount);
    const qint64 before = ResidentBytes();
    TClientDataSet ds;
    ds.LoadFromBytes(packet);
    const TDataStore &store = *ds.Store();
    const int name = ds.FieldByName(QStringLiteral("NAME")).StoreColumn();
    const int city = ds.FieldByName(QStringLiteral("CITY")).StoreColumn();
    const int age = ds.FieldByName(QStringLiteral("AGE")).StoreColumn();
    std::printf("rows %d, columns %d, packet %.1f MB, default locale %s\n", ds.RecordCount(), ds.FieldCount(),
                packet.size() / 1e6, qPrintable(QLocale().name()));

    // The filter, against a loop that tests the same two columns of every record on their stored
    // bytes and numbers.
    const QString filter = QStringLiteral("(CITY = 'Kraków') and (AGE > 30)");
    int kept = 0;
    std::vector<quint32> filtered;
    std::vector<quint32> loopKept;
    const QByteArray krakow = StoredBytes(store.Column(city), QStringLiteral("Kraków"));
    const TPair filterPair = InTurn(
        3,
        [&] {
            ds.SetFiltered(false);
            ds.SetFilter(QString());
            ds.SetFilter(filter);
            ds.SetFiltered(true);
            kept = ds.RecordCount();
        },
        [&] {
            // A new list of the kept records each time, room for all of them, as the data set's
            // view is made.
            loopKept = std::vector<quint32>();
            loopKept.reserve(store.Order().size());
            const TColumn &cities = store.Column(city);
            const TColumn &ages = store.Column(age);
            const TPodArray<quint32> &order = store.Order();
            for (std::size_t i = 0; i < order.size(); ++i) {
                const quint32 record = order[i];
                if (!cities.IsNull(record) && store.Bytes(city, record) == QByteArrayView(krakow) &&
                    !ages.IsNull(record) && ages.Int32s[record] > 30)
                    loopKept.push_back(record);
            }
        });
    filtered = ViewRecords(ds);
    if (filtered != loopKept)
        Differ("the filter and the loop keep other rows");
    ds.SetFiltered(false);
    const double filterMs = filterPair.Ours;
    const double loopFilterMs = filterPair.Theirs;
    std::printf("filter %s: %d rows  %8.1f ms; hand-written loop %8.1f ms (%zu rows): x%.2f (goal <= 1.5), %s\n",
                qPrintable(filter), kept, filterMs, loopFilterMs, loopKept.size(), filterMs / loopFilterMs,
                filterPair.Spread().c_str());

    // Locate of the last record by name, against a loop over the same column's bytes.
    const QString wanted = QStringLiteral("Zażółć Gęślą");
    const QByteArray wantedBytes = StoredBytes(store.Column(name), wanted);
    bool found = false;
    qint64 loopFound = -1;
    const TPair locatePair = InTurn(
        5,
        [&] {
            ds.First();
            found = ds.Locate(QStringLiteral("NAME"), Variant(wanted));
        },
        [&] {
            loopFound = -1;
            const TPodArray<quint32> &order = store.Order();
            for (std::size_t i = 0; i < order.size(); ++i)
                if (store.Bytes(name, order[i]) == QByteArrayView(wantedBytes)) {
                    loopFound = static_cast<qint64>(order[i]);
                    break;
                }
        });
    if (!found || ds.CurrentRecord() != loopFound)
        Differ("Locate and the loop stop on other records");
    const double locateMs = locatePair.Ours;
    const double loopLocateMs = locatePair.Theirs;
    std::printf("Locate NAME (last row, found %d)        %8.1f ms; hand-written loop %8.1f ms: x%.2f (goal <= 2), %s\n",
                found, locateMs, loopLocateMs, locateMs / loopLocateMs, locatePair.Spread().c_str());

    // Resident memory with one index and one filter in force.
    ds.SetIndexFieldNames(QStringLiteral("NAME"));
    ds.SetFilter(filter);
    ds.SetFiltered(true);
    const qint64 resident = ResidentBytes() - before;
    std::printf("resident memory with one index and one filter %.1f MB = x%.2f the packet\n", resident / 1e6,
                static_cast<double>(resident) / packet.size());

    // One screen of the grid after a sort, through the grid's item model.
    ds.SetFiltered(false);
    ds.SetIndexFieldNames(QStringLiteral("NAME"));
    const int screenTop = RowCount / 2;
    qsizetype screenChars = 0;
    double screenMs = 0;
    {
        TDataSetModel gridModel;
        gridModel.SetDataSet(&ds);
        screenMs = BestMs(
            [&] {
                screenChars = 0;
                for (int row = screenTop; row < screenTop + 50 && row < gridModel.rowCount(); ++row)
                    for (int column = 0; column < gridModel.columnCount(); ++column)
                        screenChars += gridModel.data(gridModel.index(row, column)).toString().size();
            },
            20);
    }

    // The proxy model over a QStandardItemModel with the same values.
    ds.SetIndexFieldNames(QString());
    const qint64 beforeProxy = ResidentBytes();
    const double buildStart = ThreadMs();
    const std::unique_ptr<QStandardItemModel> standard = StandardModel(ds);
    const double buildMs = ThreadMs() - buildStart;
    TCityAgeProxy proxy;
    proxy.City = city;
    proxy.Age = age;
    proxy.setSortLocaleAware(true);
    proxy.setSourceModel(standard.get());
    std::printf("proxy side: QStandardItemModel of %d x %d built in %.0f ms\n", standard->rowCount(),
                standard->columnCount(), buildMs);

    // Sorts, in turn with the proxy model's (its slow sorts run twice).
    const TPair sortText = InTurn(
        2,
        [&] {
            ds.SetIndexFieldNames(QString());
            ds.SetIndexFieldNames(QStringLiteral("NAME"));
        },
        [&] {
            proxy.sort(-1);
            proxy.sort(name);
        });
    if (ViewRecords(ds) != ProxyRecords(proxy))
        Differ("the text sorts give other orders");
    const TPair sortInt = InTurn(
        2,
        [&] {
            ds.SetIndexFieldNames(QString());
            ds.SetIndexFieldNames(QStringLiteral("AGE"));
        },
        [&] {
            proxy.sort(-1);
            proxy.sort(age);
        });
    if (ViewRecords(ds) != ProxyRecords(proxy))
        Differ("the integer sorts give other orders");
    ds.SetIndexFieldNames(QString());
    proxy.sort(-1);
    const double growth = sortText.Ours / sortTenth;
    const double nLogN = 10.0 * std::log(double(RowCount)) / std::log(double(RowCount / 10));
    std::printf("sort by NAME (text, Polish collation)   %8.1f ms; a tenth of the rows %8.1f ms: x%.1f for 10x rows "
                "(n log n: x%.1f)\n",
                sortText.Ours, sortTenth, growth, nLogN);
    std::printf("sort by AGE (integer)                   %8.1f ms\n", sortInt.Ours);

    int proxyKept = 0;
    const TPair filterAgain = InTurn(
        2,
        [&] {
            ds.SetFiltered(false);
            ds.SetFilter(QString());
            ds.SetFilter(filter);
            ds.SetFiltered(true);
        },
        [&] {
            proxy.Filtering = false;
            proxy.invalidate();
            proxy.Filtering = true;
            proxy.invalidate();
            proxyKept = proxy.rowCount();
        });
    if (ViewRecords(ds) != ProxyRecords(proxy))
        Differ("the filters keep other rows");
    ds.SetFiltered(false);
    const double proxyFilter = filterAgain.Theirs;
    const double proxyLocate = BestMs([&] {
        const QModelIndexList hits =
            standard->match(standard->index(0, name), Qt::DisplayRole, wanted, 1, Qt::MatchExactly);
        if (hits.isEmpty() || hits.first().row() != loopFound)
            Differ("match() finds another row");
    });
    proxy.sort(name);
    const qint64 proxyResident = ResidentBytes() - beforeProxy;
    proxy.Filtering = false;
    proxy.invalidate();
    qsizetype proxyChars = 0;
    const double proxyScreen = BestMs(
        [&] {
            proxyChars = 0;
            for (int row = screenTop; row < screenTop + 50 && row < proxy.rowCount(); ++row)
                for (int column = 0; column < proxy.columnCount(); ++column)
                    proxyChars += proxy.index(row, column).data().toString().size();
        },
        20);

    std::printf("\n%-44s %12s %12s %10s\n", "side by side", "ours", "proxy model", "proxy/ours");
    std::printf("%-44s %9.1f ms %9.1f ms %9.2fx  (goal >= 15)\n", "sort by NAME (text)", sortText.Ours, sortText.Theirs,
                Ratio(sortText.Theirs, sortText.Ours));
    std::printf("%-44s %9.1f ms %9.1f ms %9.2fx  (goal >= 3)\n", "sort by AGE (integer)", sortInt.Ours, sortInt.Theirs,
                Ratio(sortInt.Theirs, sortInt.Ours));
    std::printf("%-44s %9.1f ms %9.1f ms %9.2fx  (goal >= 3; %d / %d rows; hand loop %.1f ms)\n",
                "filter (CITY = 'Kraków') and (AGE > 30)", filterMs, proxyFilter, Ratio(proxyFilter, filterMs), kept,
                proxyKept, loopFilterMs);
    std::printf("%-44s %9.1f ms %9.1f ms %9.2fx  (hand loop %.1f ms)\n", "Locate NAME / match()", locateMs, proxyLocate,
                Ratio(proxyLocate, locateMs), loopLocateMs);
    std::printf("%-44s %9.1f MB %9.1f MB %9.2fx  (packet %.1f MB)\n", "resident memory, one index, one filter",
                resident / 1e6, proxyResident / 1e6, Ratio(static_cast<double>(proxyResident), resident),
                packet.size() / 1e6);
    std::printf("%-44s %9.3f ms %9.3f ms %9.2fx  (%lld / %lld characters)\n", "data() for 50 x 8 after a sort",
                screenMs, proxyScreen, Ratio(proxyScreen, screenMs), static_cast<long long>(screenChars),
                static_cast<long long>(proxyChars));
    return 0;
}
