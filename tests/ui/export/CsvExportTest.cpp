// The CSV file of a list: the bytes a spreadsheet on Polish Windows reads, the proposed name, the
// save dialog, the write failure and the opening of the written file.
#include "ui/export/CsvExport.h"

#include "tests/support/RecordingUserMessages.h"
#include "tests/ui/export/ExportFixture.h"

#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Latin-1 maps each byte to the character of the same number, so nothing is lost or merged and a
// mismatch can be printed. The Polish letters look wrong in that output: 0xB3 appears as a
// superscript three, not as "ł".
QString Text(const QByteArray &aBytes)
{
    return QString::fromLatin1(aBytes);
}

// The grid of the tests: a code column, an amount column, a free-text column, one narrowed to
// 21 px (left out), one of 22 px (kept) and a two-decimal column.
std::unique_ptr<TExportFixture> GridFixture()
{
    const QStringList titles{QStringLiteral("Kod"),   QStringLiteral("Cena brutto"), QStringLiteral("Opis"),
                             QStringLiteral("Wąska"), QStringLiteral("Szeroka"),     QStringLiteral("Stawka")};
    // The same kinds of value recur under different titles, because the title takes part in the
    // choice of form: "0012" stands under both "Kod" and "Cena brutto", and texts that begin like
    // a formula stand in three columns.
    const QList<QStringList> rows{
        {QStringLiteral("0012"), QStringLiteral("0012"), QStringLiteral("ul. Długa\r\n12"), QStringLiteral("x"),
         QStringLiteral("y"), QStringLiteral("12.50")},
        {QStringLiteral("x\"y"), QStringLiteral("a\"b"), QStringLiteral("=HYPERLINK(\"http://x\")"), QString(),
         QStringLiteral("12345678901"), QStringLiteral("0.00")},
        {QStringLiteral("-12"), QStringLiteral("=SUM(A1)"), QStringLiteral("+48 600 100 200"), QString(),
         QStringLiteral("1234567890"), QString()},
        {QStringLiteral("@x"), QStringLiteral("-5"), QStringLiteral("-abc wiele znaków"), QString(), QString(),
         QStringLiteral("-")},
    };
    auto fixture = std::make_unique<TExportFixture>(titles, rows);
    fixture->View.horizontalHeader()->resizeSection(3, 21);
    fixture->View.horizontalHeader()->resizeSection(4, 22);
    return fixture;
}

// Column 5 is "Stawka", counted with the narrowed column 3 that the file leaves out; among the
// exported columns it would be number 4.
bool TwoDecimals(int aColumn)
{
    return aColumn == 5;
}

} // namespace

TEST(CsvExport, TheBytesOfAGridFile)
{
    const std::unique_ptr<TExportFixture> grid = GridFixture();
    // A value written as ="..." is read by a spreadsheet as text, so "0012" keeps its zeros under
    // "Kod". Under "Cena brutto" it stays plain, and so does "-5", but "=SUM(A1)" still gets the
    // text form, as does the lone "-" under "Stawka". In "Szeroka" ten digits get the text form
    // and eleven do not. Inner quotes are doubled, CR and LF become one space each, and an empty
    // cell is a plain pair of quotes.
    const QByteArray bytes = CsvBytes(grid->Model, ExportColumns(*grid->View.horizontalHeader(), 22, &TwoDecimals));
    // Windows-1250: "ł" is 0xB3, "ó" 0xF3.
    const QByteArray expected =
        "\"Lp.\";\"Kod\";\"Cena brutto\";\"Opis\";\"Szeroka\";\"Stawka\";\r\n"
        "\"1\";=\"0012\";\"0012\";\"ul. D\xB3uga  12\";=\"y\";\"12.50\";\r\n"
        "\"2\";=\"x\"\"y\";\"a\"\"b\";=\"=HYPERLINK(\"\"http://x\"\")\";\"12345678901\";\"0.00\";\r\n"
        "\"3\";=\"-12\";=\"=SUM(A1)\";=\"+48 600 100 200\";=\"1234567890\";\"\";\r\n"
        "\"4\";=\"@x\";\"-5\";=\"-abc wiele znak\xF3w\";\"\";=\"-\";\r\n";
    // The text comparison comes first for its readable failure message; the next line compares the
    // raw bytes.
    EXPECT_EQ(Text(bytes).toStdString(), Text(expected).toStdString());
    EXPECT_EQ(bytes, expected);
}

TEST(CsvExport, TitlesThatNameAmountsKeepShortValuesAsNumbers)
{
    const QStringList titles{
        QStringLiteral("Liczba osób"), QStringLiteral("Ilość"),       QStringLiteral("L.p. karty"),
        QStringLiteral("Stawka PTU"),  QStringLiteral("Kwota netto"), QStringLiteral("% ulgi"),
        QStringLiteral("EM-Karta"),    QStringLiteral("Suma"),        QStringLiteral("Wartość"),
        QStringLiteral("Do zapł."),    QStringLiteral("Dopłata"),     QStringLiteral("Kod pocztowy")};
    QStringList row;
    // The same value under each title leaves the title as the one thing that can change the form.
    for (qsizetype i = 0; i < titles.size(); ++i)
        row.append(QStringLiteral("007"));
    TExportFixture list(titles, {row});
    const QString file = Text(CsvBytes(list.Model, ExportColumns(*list.View.horizontalHeader())));
    // Part 0 of the file is the title line, part 1 the data row. Splitting at semicolons works
    // because no value here contains one.
    const QStringList values = file.split(QStringLiteral("\r\n")).at(1).split(u';');
    for (qsizetype i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles.at(i).toStdString());
        // The row number is value 0, so title i belongs to value i + 1. For the last title, i =
        // 11, 12 < 12 is false: "Kod pocztowy" is the counterexample that must get the text form.
        EXPECT_EQ(values.at(i + 1), i + 1 < titles.size() ? QStringLiteral("\"007\"") : QStringLiteral("=\"007\""));
    }
}

TEST(CsvExport, ColumnsFollowTheScreenAndLeaveHiddenOnesOut)
{
    TExportFixture list({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}});
    // moveSection counts places on the screen and gives C, A, B; setColumnHidden counts model
    // columns, so 1 is still B. That leaves C and A.
    list.View.horizontalHeader()->moveSection(2, 0);
    list.View.setColumnHidden(1, true);
    EXPECT_EQ(Text(CsvBytes(list.Model, ExportColumns(*list.View.horizontalHeader()))),
              QStringLiteral("\"Lp.\";\"C\";\"A\";\r\n\"1\";=\"c\";=\"a\";\r\n"));
}

TEST(CsvExport, TheProposedNameIsFileNameSafe)
{
    // The name carries the date, hours and minutes; the 41 seconds are dropped.
    const QDateTime now(QDate(2026, 12, 12), QTime(17, 5, 41));
    EXPECT_EQ(ProposedCsvFileName(QStringLiteral("Ulgi 2024/25: lista"), now),
              QStringLiteral("Ulgi 2024_25_ lista_20261212_1705.CSV"));
    // Ten different characters are replaced one for one, so the letters stay apart.
    EXPECT_EQ(ProposedCsvFileName(QStringLiteral("a\\b*c?d|e#f}g{h&i%j\"k"), now),
              QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_20261212_1705.CSV"));
}

TEST(CsvExport, TheButtonWritesTheChosenFileAndOpensIt)
{
    TRecordingUserMessages messages;
    // The opener only notes the name, so the test starts no spreadsheet program.
    QStringList opened;
    const TSeamGuard<TCsvFileOpener> opener(&SetCsvFileOpener,
                                            [&opened](const QString &aFileName) { opened.append(aFileName); });
    const std::unique_ptr<TExportFixture> list = RowsFixture(2);
    const QTemporaryDir folder;

    // No file has been chosen yet, which the recorded dialog answers as cancelled.
    EXPECT_FALSE(ExportListToCSV(*list->View.horizontalHeader(), QStringLiteral("Mieszkańcy: wybrani")));
    ASSERT_EQ(messages.FileDialogs.size(), 1);
    // The proposed name ends in the current date and time, so a pattern checks the digits. The
    // colon of the title has already become an underscore.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Save Zbiór CSV\|\*\.CSV Mieszkańcy_ wybrani_\d{8}_\d{4}\.CSV$)"))
                    .match(messages.FileDialogs.at(0))
                    .hasMatch())
        << messages.FileDialogs.at(0).toStdString();
    EXPECT_TRUE(opened.isEmpty()) << "a cancelled dialog opens nothing";

    // The chosen name has no extension; the export adds ".CSV", and the opener has to get the
    // completed name.
    messages.ChosenFile = folder.filePath(QStringLiteral("lista"));
    EXPECT_TRUE(ExportListToCSV(*list->View.horizontalHeader(), QStringLiteral("Mieszkańcy")));
    const QString written = folder.filePath(QStringLiteral("lista.CSV"));
    EXPECT_EQ(opened, QStringList{written});
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\"Lp.\";\"Nazwa\";\r\n\"1\";=\"Wiersz 1\";\r\n\"2\";=\"Wiersz 2\";\r\n"));
    EXPECT_TRUE(messages.Errors.isEmpty());
}

TEST(CsvExport, AFileThatCannotBeWrittenShowsTheErrorAndNothingElse)
{
    TRecordingUserMessages messages;
    QStringList opened;
    const TSeamGuard<TCsvFileOpener> opener(&SetCsvFileOpener,
                                            [&opened](const QString &aFileName) { opened.append(aFileName); });
    const std::unique_ptr<TExportFixture> list = RowsFixture(1);
    const QTemporaryDir folder;
    // The new temporary folder has no subfolder "brak", so the file cannot be created there.
    messages.ChosenFile = folder.filePath(QStringLiteral("brak/lista.csv"));

    EXPECT_FALSE(ExportListToCSV(*list->View.horizontalHeader(), QStringLiteral("Mieszkańcy")));
    EXPECT_EQ(messages.Errors, QStringList{QStringLiteral(
                                   "Podczas zapisu pliku wystąpił błąd.\r\nSprawdź czy plik o podanej nazwie jest "
                                   "już otwarty !")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(messages.ChosenFile));
}
