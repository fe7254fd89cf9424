// Filling a 20 KB e-mail template with three list blocks for a resident with 1,000 card
// assignments and 300 reductions (every card and reduction runs out, so every one is copied),
// beside a hand loop making the same copies with QString::replace, in the same run. Both must
// give the same text. Goal: the program's filling at most 2x the hand loop.
#include "reports/model/MessageTags.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A fixed day rather than the current one, so every run gives the same text. BenchOptions copies
// it during static initialization, so it has to stay above that definition.
const QDate BenchToday(2026, 6, 1);
// Qt's letters, where "MM" is the month; used only by the hand loop.
const QString BenchDateFormat = QStringLiteral("dd.MM.yyyy");

TDateTime BenchDay(const QDate &aDate)
{
    // Counts days from 30 December 1899, day zero of Delphi's TDateTime: 31 December 1899 is 1 and
    // 1 June 2026 is 46174.
    return TDateTime(double(QDate(1899, 12, 30).daysTo(aDate)));
}

TMessageRecipient BenchResident()
{
    // Cards end 0 to 19 days after BenchToday and reductions 0 to 24 days after it. HandLoop
    // copies them all without looking at the dates, so a date that the program's filling leaves
    // out would make CheckSidesAgree fail.
    TMessageRecipient resident{QStringLiteral("Anna"), QStringLiteral("Nowak"), {}, {}};
    for (int i = 0; i < 1000; ++i)
        resident.Cards.append({QString(),
                               QStringLiteral("%1").arg(100000 + i),
                               QStringLiteral("B%1").arg(i),
                               BenchDay(BenchToday.addDays(i % 20)),
                               {}});
    for (int i = 0; i < 300; ++i)
        resident.Reductions.append({QStringLiteral("Ulga %1").arg(i), BenchDay(BenchToday.addDays(i % 25)), {}});
    return resident;
}

QString BenchTemplate()
{
    const QString filler = QStringLiteral("<p>Szanowni Państwo, uprzejmie informujemy o stanie kart i ulg.</p>\n");
    QString text = QStringLiteral("<html><body><p>Dzień dobry %MIESZKANIEC_IMIĘ% %MIESZKANIEC_NAZWISKO%,</p>\n");
    const QString blocks[] = {
        QStringLiteral("%LISTA_KART_WAŻNOŚĆ_START%<li>%KARTA_WAŻNOŚĆ_NUMER% (%KARTA_WAŻNOŚĆ_KOD_KRESKOWY%) do "
                       "%KARTA_WAŻNOŚĆ_WAŻNA_DO%</li>%LISTA_KART_WAŻNOŚĆ_KONIEC%"),
        QStringLiteral("%LISTA_KART_ODBIÓR_START%<li>%KARTA_ODBIÓR_NUMER% (%KARTA_ODBIÓR_KOD_KRESKOWY%) do "
                       "%KARTA_ODBIÓR_WAŻNA_DO%</li>%LISTA_KART_ODBIÓR_KONIEC%"),
        QStringLiteral("%LISTA_ULG_START%<li>%ULGA_NAZWA% do %ULGA_WAŻNA_DO%</li>%LISTA_ULG_KONIEC%")};
    // The index comes from the element's address, so the loop variable must stay a reference.
    // Filler is added until the text reaches 6500, 13000 and 19500 characters, which spreads the
    // three blocks over the template.
    for (const QString &block : blocks) {
        while (text.size() < 6500 * (&block - blocks + 1))
            text += filler;
        text += QStringLiteral("<ul>") + block + QStringLiteral("</ul>\n");
    }
    // Sizes here are in UTF-16 characters. The UTF-8 form is longer, since the Polish letters take
    // two bytes each.
    while (text.size() < 20000)
        text += filler;
    return text + QStringLiteral("<p>%PRACOWNIK%</p></body></html>");
}

// The same copies made by hand: each block cut out and its text replaced once per card or
// reduction.
QString HandLoop(const QString &aTemplate, const TMessageRecipient &aResident)
{
    QString text = aTemplate;
    // Swaps one block, markers included, for what aCopies makes of its inside. Both markers must
    // be present, as a missing one is not checked for. With a 5-character start marker at 100 and
    // the end marker at 125, the inside is the 20 characters from 105.
    const auto block = [&text](const QString &aStart, const QString &aEnd,
                               const std::function<QString(const QString &)> &aCopies) {
        const qsizetype start = text.indexOf(aStart);
        const qsizetype end = text.indexOf(aEnd, start);
        const QString inner = text.mid(start + aStart.size(), end - start - aStart.size());
        text = text.left(start) + aCopies(inner) + text.mid(end + aEnd.size());
    };
    const auto date = [](TDateTime aDate) { return aDate.ToQDate().toString(BenchDateFormat); };
    block(QStringLiteral("%LISTA_KART_WAŻNOŚĆ_START%"), QStringLiteral("%LISTA_KART_WAŻNOŚĆ_KONIEC%"),
          [&](const QString &aInner) {
              QString out;
              // replace() changes the string in place, so every card starts from a fresh copy of
              // the inside.
              for (const TMessageCard &card : aResident.Cards)
                  out += QString(aInner)
                             .replace(QStringLiteral("%KARTA_WAŻNOŚĆ_NUMER%"), card.CardNumber)
                             .replace(QStringLiteral("%KARTA_WAŻNOŚĆ_KOD_KRESKOWY%"), card.BarCode)
                             .replace(QStringLiteral("%KARTA_WAŻNOŚĆ_WAŻNA_DO%"), date(card.ValidToDate));
              return out;
          });
    // Goes through the same 1,000 cards again, as this block has tags of its own.
    block(QStringLiteral("%LISTA_KART_ODBIÓR_START%"), QStringLiteral("%LISTA_KART_ODBIÓR_KONIEC%"),
          [&](const QString &aInner) {
              QString out;
              for (const TMessageCard &card : aResident.Cards)
                  out += QString(aInner)
                             .replace(QStringLiteral("%KARTA_ODBIÓR_NUMER%"), card.CardNumber)
                             .replace(QStringLiteral("%KARTA_ODBIÓR_KOD_KRESKOWY%"), card.BarCode)
                             .replace(QStringLiteral("%KARTA_ODBIÓR_WAŻNA_DO%"), date(card.ValidToDate));
              return out;
          });
    block(QStringLiteral("%LISTA_ULG_START%"), QStringLiteral("%LISTA_ULG_KONIEC%"), [&](const QString &aInner) {
        QString out;
        for (const TMessageReduction &reduction : aResident.Reductions)
            out += QString(aInner)
                       .replace(QStringLiteral("%ULGA_NAZWA%"), reduction.ReductionName)
                       .replace(QStringLiteral("%ULGA_WAŻNA_DO%"), date(reduction.ValidTo));
        return out;
    });
    // Done after the blocks are expanded, so each of these three replacements scans the long text
    // with all 2,300 copies in it.
    text.replace(QStringLiteral("%PRACOWNIK%"), QStringLiteral("Jan Urzędnik"));
    text.replace(QStringLiteral("%MIESZKANIEC_IMIĘ%"), aResident.FirstName);
    text.replace(QStringLiteral("%MIESZKANIEC_NAZWISKO%"), aResident.LastName);
    return text;
}

// The program's letters for the same format ("mm" is the month).
const TMessageTagOptions BenchOptions{QStringLiteral("Jan Urzędnik"), BenchToday, true, QStringLiteral("dd.mm.yyyy")};

// Compares the complete texts, so a difference in one date or one order of copies is enough to end
// the program with exit code 1.
void CheckSidesAgree()
{
    const QString ours = ReplaceMessageTags(BenchTemplate(), BenchResident(), BenchOptions);
    const QString hand = HandLoop(BenchTemplate(), BenchResident());
    if (ours != hand) {
        std::fprintf(stderr, "the two sides disagree (%lld and %lld characters)\n", qlonglong(ours.size()),
                     qlonglong(hand.size()));
        std::exit(1);
    }
}

void BM_ReplaceMessageTags(benchmark::State &state)
{
    // Template and resident are built outside the loop, so only the filling is timed.
    // DoNotOptimize keeps the compiler from dropping a result that nobody reads.
    const QString text = BenchTemplate();
    const TMessageRecipient resident = BenchResident();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceMessageTags(text, resident, BenchOptions));
    // Set after the timed loop, so the conversion to UTF-8 costs the measurement nothing.
    state.counters["template_bytes"] = double(text.toUtf8().size());
}
// Five repetitions make the library report mean, median and deviation as well as the single runs.
BENCHMARK(BM_ReplaceMessageTags)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_HandLoop(benchmark::State &state)
{
    // Built by the same functions as on the other side, so both fill equal input.
    const QString text = BenchTemplate();
    const TMessageRecipient resident = BenchResident();
    for (auto _ : state)
        benchmark::DoNotOptimize(HandLoop(text, resident));
}
// Keep the unit and repetitions equal to the other benchmark's, so that the two can be compared
// line by line.
BENCHMARK(BM_HandLoop)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // Runs before the arguments are even parsed, so no timing is printed for sides that do not do
    // the same work.
    CheckSidesAgree();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
