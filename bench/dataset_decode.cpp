// Loading a server's data-set reply: rows of ten columns (int32, int64, a Polish name of about 20
// characters, date-time, Boolean, float, currency, a mostly-NULL text, an amount as BCD the way
// the server's driver sends money, and a memo of a short Polish note) from the Base64 text of
// "FData" to an open data set.
//
// Time: the whole load (Base64 text to open data set) beside OpenSSL's EVP_DecodeBlock of the
// same text, both timed the same way (the thread's processor time), in turn, after a warm-up of
// each side, the reference decoding into a buffer it has written before; the load's decoded
// data set is checked against the packet it came from. Goal: load <= 1.5x the reference.
// Memory: the resident (anonymous) memory of the loaded data set against the raw packet, each size
// measured in a process of its own. Goal: <= 1.3x from 10,000 to 1,000,000 rows.
//   bench_dataset_decode [ROWS [ROUNDS]]   (default 1000000 rows, 9 rounds)
#include "platform/dataset/Base64.h" // EncodePacketBase64
#include "platform/dataset/DataSet.h"

#include <openssl/evp.h>

#include <QCoreApplication>
#include <QFile>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

QByteArray MakePacket(int aRows)
{
    static const QString first[] = {QStringLiteral("Łukasz"),   QStringLiteral("Małgorzata"),
                                    QStringLiteral("Wojciech"), QStringLiteral("Żaneta"),
                                    QStringLiteral("Grzegorz"), QStringLiteral("Agnieszka")};
    static const QString last[] = {QStringLiteral("Wiśniewski"), QStringLiteral("Dąbrowska"),
                                   QStringLiteral("Szczęsny"),   QStringLiteral("Kołodziej"),
                                   QStringLiteral("Żółkiewska"), QStringLiteral("Nowak")};
    static const QString notes[] = {QStringLiteral("Ulga ustawowa 50%"), QStringLiteral("Bilet miesięczny, strefa A"),
                                    QStringLiteral("Zwrot za niewykorzystany okres"), QStringLiteral("Duplikat karty")};
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.FieldDefs().Add(QStringLiteral("CARD_NUMBER"), TFieldType::ftLargeint);
    ds.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 40);
    ds.FieldDefs().Add(QStringLiteral("MODIFIED"), TFieldType::ftDateTime);
    ds.FieldDefs().Add(QStringLiteral("ACTIVE"), TFieldType::ftBoolean);
    ds.FieldDefs().Add(QStringLiteral("DISTANCE"), TFieldType::ftFloat);
    ds.FieldDefs().Add(QStringLiteral("FARE"), TFieldType::ftCurrency);
    ds.FieldDefs().Add(QStringLiteral("REMARKS"), TFieldType::ftString, 100);
    ds.FieldDefs().Add(QStringLiteral("AMOUNT"), TFieldType::ftBCD);
    ds.FieldDefs().Add(QStringLiteral("NOTE"), TFieldType::ftMemo);
    ds.CreateDataSet();
    for (int i = 0; i < aRows; ++i) {
        ds.Append();
        ds.Fields(0).SetAsInteger(i + 1);
        ds.Fields(1).SetAsLargeInt(Q_INT64_C(1000000000000) + i * 7919LL);
        ds.Fields(2).SetAsString(first[i % 6] + QLatin1Char(' ') + last[(i / 6) % 6] + QLatin1Char(' ') +
                                 QString::number(i % 100));
        ds.Fields(3).SetAsDateTime(TDateTime(45000.0 + i / 1440.0));
        ds.Fields(4).SetAsBoolean(i % 3 != 0);
        ds.Fields(5).SetAsFloat(i * 0.125);
        ds.Fields(6).SetAsCurrency(Currency::FromRaw(i * 25LL));
        if (i % 20 == 0)
            ds.Fields(7).SetAsString(QStringLiteral("Zgłoszenie reklamacji nr %1").arg(i));
        ds.Fields(8).SetAsCurrency(Currency::FromRaw((i % 2 == 0 ? 1 : -1) * (i * 12345LL % 100000000LL)));
        ds.Fields(9).SetAsString(notes[i % 4]);
        ds.Post();
    }
    return ds.SaveToBytes();
}

// The processor time of this thread, in milliseconds: the machine's other work does not count.
double ThreadMs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

template <class F> double TimedMs(F aWork)
{
    const double start = ThreadMs();
    aWork();
    return ThreadMs() - start;
}

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

// The process's resident anonymous memory: the heap and the arrays' own mappings. The pages of
// program code a large load runs for the first time (a small warm-up load does not reach all of
// it) are file pages shared with every process of the program, not the data set's.
qint64 ResidentBytes()
{
    // What the arrays gave back and the allocator kept is not the data set's.
    PodMemory::ReleaseKeptBlocks();
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The resident size a load of aRows rows adds, measured in a child process so that no earlier
// allocation of this one blurs it; the packet is made before the child starts.
void PrintMemory(int aRows)
{
    const QByteArray packet = MakePacket(aRows);
    const QByteArray text = EncodePacketBase64(packet, true);
    const QByteArray smallText = EncodePacketBase64(MakePacket(10), true);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // Large blocks go back to the system when freed, so the size measured is the data set's own.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        {
            // What the first load of any size sets up once per process (the reader's and the
            // converters' own tables) is not the data set's.
            TClientDataSet warmUp;
            warmUp.LoadFromBase64(QByteArrayView(smallText));
        }
        const qint64 before = ResidentBytes();
        TClientDataSet ds;
        ds.LoadFromBase64(QByteArrayView(text));
        const qint64 resident = ResidentBytes() - before;
        const bool whole = ds.RecordCount() == aRows;
        const qint64 answer = whole ? resident : -1;
        (void)!write(pipeEnds[1], &answer, sizeof answer);
        _exit(0);
    }
    close(pipeEnds[1]);
    qint64 resident = -1;
    (void)!read(pipeEnds[0], &resident, sizeof resident);
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    if (resident < 0) {
        std::printf("  %9d rows: the load failed\n", aRows);
        return;
    }
    std::printf("  %9d rows: packet %8.2f MB, data set %8.2f MB = x%.2f the packet (goal <= 1.3)\n", aRows,
                packet.size() / 1e6, resident / 1e6, static_cast<double>(resident) / packet.size());
}

// The loaded data set holds the packet's data: saved again, it is the same packet.
bool SameAsPacket(TClientDataSet &aDataSet, const QByteArray &aPacket)
{
    return aDataSet.SaveToBytes() == aPacket;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 9;

    std::printf("memory of a loaded data set, each size in a process of its own\n");
    for (const int size : {10000, 100000, 300000, 1000000})
        PrintMemory(size);

    const QByteArray packet = MakePacket(rows);
    const QByteArray text = EncodePacketBase64(packet, false);
    const QByteArray textWithBreaks = EncodePacketBase64(packet, true);
    const QString jsonText = QString::fromLatin1(textWithBreaks);
    // As the text stands inside the reply's JSON string: line breaks escaped.
    const QByteArray escapedText = QByteArray(textWithBreaks).replace("\r\n", "\\r\\n");
    // The reference's output buffer, written once before any timing.
    QByteArray evpOut(text.size() / 4 * 3 + 3, '\0');
    const auto evp = [&] {
        const int n =
            EVP_DecodeBlock(reinterpret_cast<unsigned char *>(evpOut.data()),
                            reinterpret_cast<const unsigned char *>(text.constData()), static_cast<int>(text.size()));
        if (n < packet.size() || QByteArrayView(evpOut.constData(), packet.size()) != QByteArrayView(packet))
            std::printf("the reference decoded other bytes\n");
    };

    struct TSide
    {
        const char *Name;
        std::function<void(TClientDataSet &)> Load;
        std::vector<double> Ms;
        std::vector<double> Ratios;
    };
    std::vector<TSide> sides;
    const auto side = [](const char *aName, std::function<void(TClientDataSet &)> aLoad) {
        return TSide{aName, std::move(aLoad), {}, {}};
    };
    sides.push_back(side("Base64 in one line", [&](TClientDataSet &ds) { ds.LoadFromBase64(QByteArrayView(text)); }));
    sides.push_back(side("Base64 in lines of 76 (CR LF)",
                         [&](TClientDataSet &ds) { ds.LoadFromBase64(QByteArrayView(textWithBreaks)); }));
    sides.push_back(side("lines of 76 in the reply's JSON",
                         [&](TClientDataSet &ds) { ds.LoadFromJsonBase64(QByteArrayView(escapedText)); }));
    sides.push_back(
        side("lines of 76, from a QString", [&](TClientDataSet &ds) { ds.LoadFromBase64(QStringView(jsonText)); }));

    // Warm-up of both sides; every side's result checked once.
    evp();
    for (TSide &side : sides) {
        TClientDataSet ds;
        side.Load(ds);
        if (ds.RecordCount() != rows || !SameAsPacket(ds, packet)) {
            std::fprintf(stderr, "%s: the loaded data set differs from the packet\n", side.Name);
            return 1;
        }
    }
    std::vector<double> evpMs;
    for (int round = 0; round < rounds; ++round) {
        for (TSide &side : sides) {
            const double reference = TimedMs(evp);
            evpMs.push_back(reference);
            auto ds = std::make_unique<TClientDataSet>();
            const double load = TimedMs([&] { side.Load(*ds); });
            ds.reset();
            side.Ms.push_back(load);
            side.Ratios.push_back(load / reference);
        }
    }
    std::printf("\nload of %d rows (packet %.1f MB, Base64 %.1f MB), %d rounds in turn, thread processor time\n", rows,
                packet.size() / 1e6, text.size() / 1e6, rounds);
    std::printf("  %-34s median %8.1f ms\n", "OpenSSL EVP_DecodeBlock", Median(evpMs));
    for (const TSide &side : sides)
        std::printf("  %-34s median %8.1f ms  x%.2f the reference (median of pairs; goal <= 1.5)\n", side.Name,
                    Median(side.Ms), Median(side.Ratios));

    // The two halves of a load: Base64 into a packet, and the packet into a data set.
    std::vector<double> decodeMs, readMs;
    for (int round = 0; round < rounds; ++round) {
        decodeMs.push_back(TimedMs([&] {
            TPodArray<char> bytes;
            DecodePacketBase64(QByteArrayView(text), bytes);
        }));
        readMs.push_back(TimedMs([&] {
            TClientDataSet ds;
            ds.LoadFromBytes(packet);
        }));
    }
    std::printf("  %-34s median %8.1f ms\n", "apart: Base64 into a packet", Median(decodeMs));
    std::printf("  %-34s median %8.1f ms\n", "apart: packet into a data set", Median(readMs));
    return 0;
}
