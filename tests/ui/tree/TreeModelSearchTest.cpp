// The search of the lists: the walk over the rows in reading order, find-next, and the search test
// with its date filter.
#include "ui/models/TreeModelSearch.h"

#include "core/util/FormatSettings.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// Rows a, a1, a2, b, c, c1 (children indented).
void Fill(QStandardItemModel &aModel)
{
    // The children are added under their parents first; the model then takes a, b and c as its top
    // rows and owns all the items.
    auto *a = new QStandardItem(QStringLiteral("a"));
    a->appendRow(new QStandardItem(QStringLiteral("a1")));
    a->appendRow(new QStandardItem(QStringLiteral("a2")));
    auto *c = new QStandardItem(QStringLiteral("c"));
    c->appendRow(new QStandardItem(QStringLiteral("c1")));
    aModel.appendRow(a);
    aModel.appendRow(new QStandardItem(QStringLiteral("b")));
    aModel.appendRow(c);
}

QString Name(const QModelIndex &aIndex)
{
    // An invalid index gives "-", so a search that finds nothing shows up readably in a failed
    // comparison.
    return aIndex.isValid() ? aIndex.data().toString() : QStringLiteral("-");
}

} // namespace

TEST(ListSearchWalk, RowsComeInReadingOrder)
{
    QStandardItemModel model;
    Fill(model);
    QStringList walked;
    ForEachRow(model, [&](const QModelIndex &aRow) { walked.append(Name(aRow)); });
    EXPECT_EQ(walked.join(QLatin1Char(' ')), QStringLiteral("a a1 a2 b c c1"));

    QStringList forward;
    // NextRow ends the loop with an invalid index after c1. The way back from LastRow prepends
    // each name, so both lists must equal the walk of ForEachRow.
    for (QModelIndex at = model.index(0, 0); at.isValid(); at = NextRow(model, at))
        forward.append(Name(at));
    EXPECT_EQ(forward, walked);
    QStringList backward;
    for (QModelIndex at = LastRow(model); at.isValid(); at = PriorRow(model, at))
        backward.prepend(Name(at));
    EXPECT_EQ(backward, walked);
    EXPECT_FALSE(LastRow(QStandardItemModel()).isValid());
}

TEST(ListSearchWalk, FindNextWrapsRoundOnce)
{
    QStandardItemModel model;
    Fill(model);
    // Counts the rows tested across all predicates made by named, which share it by reference.
    int tested = 0;
    const auto named = [&](const QString &aText) {
        return [&tested, aText](const QModelIndex &aRow) {
            ++tested;
            return aRow.data().toString().contains(aText);
        };
    };
    const QModelIndex a2 = model.index(1, 0, model.index(0, 0));
    // The search starts after the given row: from a2 it tests b and c and stops at c1, although a1
    // comes earlier in the list.
    EXPECT_EQ(Name(FindNextRow(model, a2, named(QStringLiteral("1")))), QStringLiteral("c1"));
    EXPECT_EQ(Name(FindNextRow(model, model.index(2, 0), named(QStringLiteral("1")))), QStringLiteral("c1"));
    EXPECT_EQ(Name(FindNextRow(model, model.index(1, 0), named(QStringLiteral("a")))), QStringLiteral("a")) << "wraps";
    EXPECT_EQ(Name(FindNextRow(model, a2, named(QStringLiteral("a2")))), QStringLiteral("a2")) << "itself last";
    // Set back to zero, since the searches above have counted too. A search without a match then
    // tests all six rows once, the starting row included.
    tested = 0;
    EXPECT_FALSE(FindNextRow(model, a2, named(QStringLiteral("z"))).isValid());
    EXPECT_EQ(tested, 6) << "one pass";
    EXPECT_FALSE(FindNextRow(QStandardItemModel(), QModelIndex(), named(QStringLiteral("a"))).isValid());
}

TEST(ListSearchTest, TextAndDateFilter)
{
    TFormatSettings &settings = FormatSettings();
    // The format settings are shared by the whole program, so a copy is kept and put back at the
    // end. The checks between are EXPECT, which carry on after a failure; an ASSERT would return
    // before the restore.
    const TFormatSettings saved = settings;
    // The slash in the format stands for the date separator, so with '.' the dates read as
    // 01.03.2026.
    settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.DateSeparator = QLatin1Char('.');
    const TSearchDateFilter off;
    const TSearchDateFilter from1March{true, TDateTime(46082)}; // 01.03.2026
    // With the date filter on, the last ten characters of the row are read as the date and the
    // rest is searched: "Raport 15.06.2026" leaves "Raport", without the blank. The first day
    // itself passes, 01.03.2026 being in and 28.02.2026 out. A tail that is no calendar date, such
    // as 31.02.2026, hides the row. With the filter off the whole text is searched, in any letter
    // case.
    const struct
    {
        const char *Row;
        const char *Search;
        bool DateFilter;
        bool Passes;
    } cases[] = {
        {"Raport dzienny", "", false, true},
        {"Raport dzienny", "   ", false, true},
        {"Raport dzienny", "DZIEN", false, true},
        {"Raport dzienny", "dzienny ", false, false}, // the text is searched as typed
        {"", "raport", false, false},
        {"", "raport", true, false},
        {"", "", true, true}, // an empty row text skips the date test
        {"Raport 01.03.2026", "", true, true},
        {"Raport 28.02.2026", "", true, false},
        {"Raport 15.06.2026", "raport", true, true},
        {"Raport 15.06.2026", "raport 15", true, false}, // the date is not searched
        {"Raport 15.06.2026", "raport ", true, false},   // nor the blank before it
        {"Raport15.06.2026", "raport", true, true},      // no separator: only the date goes
        {"Raport15.06.2026", "raport1", true, false},
        {"Raport15.06.2026", "t", true, true},      // the name keeps its last character
        {"Raport bez daty", "raport", true, false}, // no date at the tail: hidden, no error
        {"Raport 31.02.2026", "", true, false},
        {"01.03.2026", "", true, true},
        {"1.03.2026", "", true, false}, // shorter than the format
        {"Raport bez daty", "raport", false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            RowPassesSearch(QString::fromUtf8(c.Row), QString::fromUtf8(c.Search), c.DateFilter ? from1March : off),
            c.Passes)
            << c.Row << " / " << c.Search << " / " << c.DateFilter;
    settings = saved;
}
