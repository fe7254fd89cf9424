// Loading a server's data-set reply: one million rows of ten columns (int32, int64, a Polish
// name of about 20 characters, date-time, Boolean, float, currency, a mostly-NULL text, an amount
// as BCD the way the server's driver sends money, and a memo of a short Polish note) from the
// Base64 text of "FData" to an open data set.
//
// Targets, both reported as counters of BM_LoadFromBase64:
//   x_evp    whole load time / OpenSSL EVP_DecodeBlock on the same text, same run   (<= 3)
//   x_packet resident memory of the loaded data set / raw packet size              (<= 1.5)
#include "platform/dataset/Base64.h" // EncodePacketBase64
#include "platform/dataset/DataSet.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QFile>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace {

constexpr int RowCount = 1000000;

struct TFixture
{
    QByteArray Packet;
    QByteArray Text;           // Base64 in one line
    QByteArray TextWithBreaks; // CR LF after every 76 characters
};

const TFixture &Fixture()
{
    static const TFixture fixture = [] {
        static const QString first[] = {QStringLiteral("Łukasz"),   QStringLiteral("Małgorzata"),
                                        QStringLiteral("Wojciech"), QStringLiteral("Żaneta"),
                                        QStringLiteral("Grzegorz"), QStringLiteral("Agnieszka")};
        static const QString last[] = {QStringLiteral("Wiśniewski"), QStringLiteral("Dąbrowska"),
                                       QStringLiteral("Szczęsny"),   QStringLiteral("Kołodziej"),
                                       QStringLiteral("Żółkiewska"), QStringLiteral("Nowak")};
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
        static const QString notes[] = {
            QStringLiteral("Ulga ustawowa 50%"), QStringLiteral("Bilet miesięczny, strefa A"),
            QStringLiteral("Zwrot za niewykorzystany okres"), QStringLiteral("Duplikat karty")};
        for (int i = 0; i < RowCount; ++i) {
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
        TFixture f;
        f.Packet = ds.SaveToBytes();
        f.Text = EncodePacketBase64(f.Packet, false);
        f.TextWithBreaks = EncodePacketBase64(f.Packet, true);
        return f;
    }();
    return fixture;
}

double Seconds(std::chrono::steady_clock::time_point aStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
}

double EvpDecodeSeconds(const QByteArray &aText, QByteArray &aOut)
{
    const auto start = std::chrono::steady_clock::now();
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char *>(aOut.data()),
                        reinterpret_cast<const unsigned char *>(aText.constData()), static_cast<int>(aText.size()));
    benchmark::DoNotOptimize(n);
    return Seconds(start);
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

template <class Text> void LoadBenchmark(benchmark::State &state, const Text &aText)
{
    const TFixture &f = Fixture();
    QByteArray evpOut(f.Text.size() / 4 * 3 + 3, Qt::Uninitialized);
    double loadTotal = 0;
    double evpTotal = 0;
    qint64 resident = 0;
    for (auto _ : state) {
        auto ds = std::make_unique<TClientDataSet>();
        const qint64 before = resident == 0 ? ResidentBytes() : 0;
        const auto start = std::chrono::steady_clock::now();
        ds->LoadFromBase64(aText);
        const double load = Seconds(start);
        state.SetIterationTime(load);
        if (resident == 0)
            resident = ResidentBytes() - before;
        if (ds->RecordCount() != RowCount)
            state.SkipWithError("wrong record count");
        loadTotal += load;
        evpTotal += EvpDecodeSeconds(f.Text, evpOut);
        ds.reset();
    }
    state.counters["load_ms"] = loadTotal * 1000 / state.iterations();
    state.counters["evp_ms"] = evpTotal * 1000 / state.iterations();
    state.counters["x_evp"] = loadTotal / evpTotal;
    state.counters["packet_MB"] = f.Packet.size() / 1e6;
    state.counters["resident_MB"] = resident / 1e6;
    state.counters["x_packet"] = static_cast<double>(resident) / f.Packet.size();
}

void BM_LoadFromBase64(benchmark::State &state)
{
    LoadBenchmark(state, QByteArrayView(Fixture().Text));
}
BENCHMARK(BM_LoadFromBase64)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadFromBase64WithLineBreaks(benchmark::State &state)
{
    LoadBenchmark(state, QByteArrayView(Fixture().TextWithBreaks));
}
BENCHMARK(BM_LoadFromBase64WithLineBreaks)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// As the program receives it: "FData" as a QString from the JSON reply.
void BM_LoadFromJsonText(benchmark::State &state)
{
    static const QString text = QString::fromLatin1(Fixture().TextWithBreaks);
    LoadBenchmark(state, QStringView(text));
}
BENCHMARK(BM_LoadFromJsonText)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EvpDecodeBlock(benchmark::State &state)
{
    const TFixture &f = Fixture();
    QByteArray out(f.Text.size() / 4 * 3 + 3, Qt::Uninitialized);
    for (auto _ : state)
        state.SetIterationTime(EvpDecodeSeconds(f.Text, out));
}
BENCHMARK(BM_EvpDecodeBlock)->UseManualTime()->Unit(benchmark::kMillisecond);

// The two halves of a load: Base64 into a packet, and the packet into a data set.
void BM_DecodeBase64Only(benchmark::State &state)
{
    for (auto _ : state) {
        TPodArray<char> packet;
        DecodePacketBase64(QByteArrayView(Fixture().Text), packet);
        benchmark::DoNotOptimize(packet.data());
    }
}
BENCHMARK(BM_DecodeBase64Only)->Unit(benchmark::kMillisecond);

void BM_LoadFromBytes(benchmark::State &state)
{
    for (auto _ : state) {
        TClientDataSet ds;
        ds.LoadFromBytes(Fixture().Packet);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}
BENCHMARK(BM_LoadFromBytes)->Unit(benchmark::kMillisecond);

void BM_ReadAllCells(benchmark::State &state)
{
    TClientDataSet ds;
    ds.LoadFromBytes(Fixture().Packet);
    for (auto _ : state) {
        qint64 sum = 0;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            sum += ds.Fields(0).AsInteger() + ds.Fields(1).AsLargeInt() + ds.Fields(2).AsString().size();
            sum += static_cast<qint64>(ds.Fields(3).AsDateTime().Value()) + ds.Fields(4).AsBoolean();
            sum += ds.Fields(7).IsNull() ? 0 : 1;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadAllCells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A fixed mmap threshold: large blocks go back to the system when freed, so the resident
    // size measured around a load is the data set's own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
