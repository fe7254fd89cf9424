// Running definitions and the generated reports' operations against the project's server with the
// demo's definitions and results: storing, the proposed export names under a fixed clock, the
// spreadsheet program's check, the exports' files (LibreOffice opens each), what happens with
// pages that are no pages, with a cancelled dialog and with a folder that cannot be written.
#include "core/attachments/FileAttachmentClasses.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/PreparedReport.h"
#include "platform/seam/Seam.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportResultClasses.h"
#include "reports/widgets/ReportActions.h"
#include "server/demo/DemoReportDefs.h"
#include "server/demo/DemoReportResults.h"
#include "server/faults/Faults.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReportResults.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDates.h"
#include "ui/print/PrintPreviewFrame.h"
#include "ui/wizard/BaseWizard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include <unistd.h>

namespace {

// Drives the report operations end to end against a demo server held in the process, with
// everything outside it replaced. The fixture points the desktop's program lookup at a temporary
// folder, fixes the clock and collects the files handed to the opener in Opened. A test sets
// Messages.ChosenFile as the answer of the next save dialog, runs an export, then compares the
// recorded dialogs, messages, opened files and what lies on disk. These records pile up until they
// are cleared, so tests with several cases clear them before each run.
class ReportActions : public TServerGlobalsFixture
{
protected:
    ReportActions()
    {
        RegisterReportResultClasses();
        SeedDemo({server::ReportGeneratorTag});
        // The opener records the path and reports success, so no real program starts and an export
        // that opens its file can be told from one that only reports it.
        FSeams.Install(&SetAttachmentOpener, TAttachmentOpener([this](const QString &aFile) {
            Opened.append(aFile);
            return true;
        }));
        // The address of FClock is installed, not a copy, so the clock has to outlive the seam.
        FSeams.Install(&SetClock, static_cast<const TClock *>(&FClock));
        // No desktop entries: no spreadsheet program until a test adds one.
        qputenv("XDG_DATA_HOME", FDir.filePath(QStringLiteral("home-data")).toUtf8());
        // Neither folder exists yet. AddSpreadsheetProgram later creates "applications" below this
        // one, so an entry written there is the only one the lookup can find, whatever the machine
        // has installed.
        qputenv("XDG_DATA_DIRS", FDir.filePath(QStringLiteral("data")).toUtf8());
    }
    // The environment belongs to the whole process. Without this, later tests would look for
    // desktop entries in a temporary folder that is already gone.
    ~ReportActions() override
    {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
    }

    // A demo result of the definition whose name starts with aName.
    int ResultId(const QString &aName)
    {
        // The name is bound as a LIKE pattern with "%" added, so "Odmowa" finds every name
        // beginning with it and the lowest ID wins. The ordering keeps the choice the same from
        // run to run.
        return static_cast<int>(server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT ID FROM report_results WHERE NAME LIKE ?1 ORDER BY ID LIMIT 1"), {aName + "%"})));
    }

    // Registers a program for CSV and xlsx only, which is why the other formats are expected to
    // end in a message. The entry reaches the disk when the local QFile is destroyed at the end of
    // the method. A failed ASSERT here leaves only this helper; the calling test goes on.
    void AddSpreadsheetProgram()
    {
        QDir().mkpath(FDir.filePath(QStringLiteral("data/applications")));
        QFile entry(FDir.filePath(QStringLiteral("data/applications/arkusz.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Arkusz\nExec=true %f\nMimeType=text/csv;"
                    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n");
    }

    QString Target(const QString &aName) const { return FDir.filePath(aName); }

    QTemporaryDir FDir;
    // The minute is what shows in proposed names: 14:05:30 gives "1405", and the seconds are
    // dropped.
    TFixedClock FClock{TDateTime::FromQDateTime(QDateTime(QDate(2025, 3, 3), QTime(14, 5, 30)))};
    QStringList Opened;

private:
    // Declared last so that it is destroyed first, while the clock and the Opened list that the
    // installed seams refer to still exist.
    TSeamGuards FSeams;
};

// Stores the same pages twice, once without a name and once with one, and reads both results back
// from the database. An empty name falls back to the definition's; a given one is stored as it is,
// with its outer blanks.
TEST_F(ReportActions, SavingStoresThePagesUnderTheGivenNameOrTheDefinitions)
{
    std::unique_ptr<TReportDef> definition = Create<TReportDef>();
    ASSERT_TRUE(definition->ReadFromDatabase(74));
    const QByteArray pages = server::demoPreparedPages(server::demoCardApplicationLayout(), {});
    const struct
    {
        const char *name;
        QString given;
        QString stored;
    } cases[] = {
        {"empty name", QString(), QStringLiteral("Wniosek o wydanie karty")},
        {"own name with blanks", QStringLiteral(" Wniosek Anny "), QStringLiteral(" Wniosek Anny ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = SaveReportResult(*definition, pages, 601, c.given);
        ASSERT_GT(id, 0);
        std::unique_ptr<TReportResult> read = Create<TReportResult>();
        ASSERT_TRUE(read->ReadFromDatabase(id));
        EXPECT_EQ(read->NAME(), c.stored);
        EXPECT_EQ(read->ReportDef_ID(), 74);
        EXPECT_EQ(read->ReportType_ID(), 15);
        EXPECT_EQ(read->ReportOwnerId(), 601);
        // The pages come back by a call of their own, apart from the record's fields, and must
        // match what was stored byte for byte.
        EXPECT_EQ(TDBReportResultActions::GetReportResultPrintLayout(id, nullptr)->data(), pages);
    }
}

TEST_F(ReportActions, FileNamesCarryTheLocalTimeAndLoseTheCharactersFilesCannotHold)
{
    EXPECT_EQ(ReportExportFileName(QStringLiteral("Raport"), QStringLiteral("csv")),
              QStringLiteral("Raport_20250303_1405.csv"));
    // Each of the twelve punctuation marks turns into one underscore, so the length stays the
    // same. The dot is replaced too, which leaves the one before the extension as the only dot;
    // the blank is kept.
    EXPECT_EQ(ReportFileNameFromName(QStringLiteral("a.b,c:d;e\\f/g?h<i>j|k\"l*m n")),
              QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_l_m n"));
}

TEST_F(ReportActions, ExportsProposeTheNameInTheDocumentsFolderWriteTheFileAndOpenTheData)
{
    const int id = ResultId(QStringLiteral("Odmowa"));
    ASSERT_GT(id, 0);
    AddSpreadsheetProgram();
    const struct
    {
        // Each case wraps its export in a lambda taking just the name, because the functions
        // differ in their further arguments. The opened flag follows from the types in the desktop
        // entry written above.
        const char *format;
        std::function<void(const QString &)> run;
        const char *extension;
        bool opened;
    } cases[] = {
        // The desktop's spreadsheet program takes CSV and workbooks; for the other files there is
        // none, and the clerk is told where the file lies.
        {"csv", [id](const QString &n) { ExportReportResultToCsv(id, n); }, "csv", true},
        {"xml", [id](const QString &n) { ExportReportResultToXml(id, n, true); }, "xml", false},
        {"xlsx", [id](const QString &n) { ExportReportResultToXls(id, n); }, "xlsx", true},
        {"rtf", [id](const QString &n) { ExportReportResultToRtf(id, n); }, "rtf", false},
        {"html", [id](const QString &n) { ExportReportResultToHtml(id, n); }, "html", false},
        {"pdf", [id](const QString &n) { ExportReportResultToPdf(id, n, false); }, "pdf", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        Messages.FileDialogs.clear();
        Messages.Information.clear();
        Opened.clear();
        // The chosen name differs from the proposed one on purpose: the dialog must be offered
        // "Raport_20250303_1405.csv", yet the file must appear as "odmowa.csv".
        const QString target = Target(QStringLiteral("odmowa.") + QLatin1String(c.extension));
        Messages.ChosenFile = target;
        c.run(QStringLiteral("Raport"));
        // An ASSERT, since the lines below take the first entry and an empty list has none.
        ASSERT_EQ(Messages.FileDialogs.size(), 1);
        EXPECT_TRUE(Messages.FileDialogs.first().endsWith(QStringLiteral("/Raport_20250303_1405.") +
                                                          QLatin1String(c.extension)))
            << Messages.FileDialogs.first().toStdString();
        EXPECT_TRUE(Messages.FileDialogs.first().startsWith(QStringLiteral("Save ")));
        EXPECT_GT(QFileInfo(target).size(), 0);
        EXPECT_EQ(Opened, c.opened ? QStringList{target} : QStringList());
        // An export ends in exactly one of two ways: the file is opened and nothing is said, or it
        // is not opened and the message names its full path.
        EXPECT_EQ(Messages.Information,
                  c.opened ? QStringList() : QStringList{QStringLiteral("Zapisano plik: ") + target});
        // Nothing but the file itself is left in the folder.
        EXPECT_EQ(QDir(FDir.path()).entryList({QStringLiteral(".odmowa*")}, QDir::Files | QDir::Hidden), QStringList());
    }
    // Errors are not cleared in the loop, so this covers all six formats at once.
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'|').toStdString();

    // A PDF under a given name asks nothing.
    Messages.FileDialogs.clear();
    // With true as the last argument the name is taken as the full path of the file; with false,
    // as in the table above, it is only the base of the proposed name.
    ExportReportResultToPdf(id, Target(QStringLiteral("podany.pdf")), true);
    EXPECT_TRUE(Messages.FileDialogs.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Target(QStringLiteral("podany.pdf"))));
}

TEST_F(ReportActions, TheSaveDialogStartsInTheDocumentsFolderOrElseAtHome)
{
    const int id = ResultId(QStringLiteral("Odmowa"));
    ASSERT_GT(id, 0);
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // Restores the variables however the test ends, a failed ASSERT included, since HOME would
    // otherwise point into the deleted folder for the tests that follow. A null array means the
    // variable was not set, so it is removed rather than set to an empty value.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        config.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config);
    });
    const QString user = FDir.filePath(QStringLiteral("uzytkownik"));
    ASSERT_TRUE(QDir().mkpath(user));
    qputenv("HOME", QFile::encodeName(user));
    // No user-dirs.dirs: the documents folder is the home's "Documents".
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("config"))));
    const struct
    {
        const char *name;
        bool documentsExist;
        QString folder;
    } cases[] = {
        {"no documents folder", false, user},
        {"documents folder", true, user + QStringLiteral("/Documents")},
    };
    // An empty choice stands for a cancelled dialog. The dialog is still recorded, so its proposed
    // path can be checked without writing a file.
    Messages.ChosenFile.clear();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.documentsExist) {
            ASSERT_TRUE(QDir(user).mkdir(QStringLiteral("Documents")));
        }
        EXPECT_EQ(ExportFolder(), c.folder);
        Messages.FileDialogs.clear();
        ExportReportResultToCsv(id, QStringLiteral("Raport"));
        ASSERT_EQ(Messages.FileDialogs.size(), 1);
        // The blank in front pins the start of the path. Without it a longer path that merely ends
        // in the expected folder would pass as well.
        EXPECT_TRUE(Messages.FileDialogs.first().endsWith(QLatin1Char(' ') + c.folder +
                                                          QStringLiteral("/Raport_20250303_1405.csv")))
            << Messages.FileDialogs.first().toStdString();
    }
    EXPECT_TRUE(Opened.isEmpty()) << "a cancelled dialog writes and opens nothing";
}

// Without a spreadsheet program the workbook is still written, and the clerk told where.
TEST_F(ReportActions, WithoutASpreadsheetProgramTheWorkbookIsWrittenAndItsPlaceTold)
{
    const int id = ResultId(QStringLiteral("Odmowa"));
    Messages.ChosenFile = Target(QStringLiteral("x.xlsx"));
    // Asked before and after the entry is added within one test, so the answer has to follow the
    // folders as they are now and not be remembered from the first call.
    EXPECT_FALSE(SpreadsheetProgramRegistered());
    ExportReportResultToXls(id, QStringLiteral("Raport"));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'|').toStdString();
    EXPECT_EQ(Messages.FileDialogs.size(), 1);
    EXPECT_GT(QFileInfo(Target(QStringLiteral("x.xlsx"))).size(), 0);
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_EQ(Messages.Information, QStringList{QStringLiteral("Zapisano plik: ") + Target(QStringLiteral("x.xlsx"))});
    AddSpreadsheetProgram();
    EXPECT_TRUE(SpreadsheetProgramRegistered());

    // A program registered for workbooks that then cannot open the file: the same words, no error.
    const TSeamGuard<TAttachmentOpener> failing(&SetAttachmentOpener, [](const QString &) { return false; });
    // Drops the message about x.xlsx, so the comparison below sees only what the second export
    // says.
    Messages.Information.clear();
    Messages.ChosenFile = Target(QStringLiteral("y.xlsx"));
    ExportReportResultToXls(id, QStringLiteral("Raport"));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'|').toStdString();
    EXPECT_EQ(Messages.Information, QStringList{QStringLiteral("Zapisano plik: ") + Target(QStringLiteral("y.xlsx"))});
}

// Goes through the failures in the order an export meets them: pages that cannot be read, a
// cancelled dialog, then a target that cannot be written. The order also serves the check of the
// folder, which must still be empty when the dialog is cancelled.
TEST_F(ReportActions, PagesThatAreNoPagesAFolderThatCannotBeWrittenAndACancelledDialog)
{
    const int id = ResultId(QStringLiteral("Odmowa"));
    // Four ways to have no usable pages: an empty dump, XML that breaks off inside a tag, bytes
    // that are not XML at all, and below them an ID for which no result is stored.
    const int withoutPages =
        static_cast<int>(server::putReportResult(Harness.Server(), {74, QStringLiteral("pusty"), QByteArray()}));
    const int notPages = static_cast<int>(
        server::putReportResult(Harness.Server(), {74, QStringLiteral("zepsuty"), QByteArray("<preparedreport><x")}));
    const int notXml = static_cast<int>(
        server::putReportResult(Harness.Server(), {74, QStringLiteral("obcy"), QByteArray("PK\x03\x04")}));
    // A file is chosen although no dialog is expected. Should an export ask before checking the
    // pages, the dialog would be recorded and nic.csv could appear, and both are checked after the
    // loop.
    Messages.ChosenFile = Target(QStringLiteral("nic.csv"));
    for (const int bad : {withoutPages, notPages, notXml, 99999}) {
        SCOPED_TRACE(bad);
        try {
            ExportReportResultToCsv(bad, QStringLiteral("Raport"));
            // Reached only when nothing was thrown, so an export that quietly succeeds fails the
            // test.
            ADD_FAILURE() << "no message";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Brak zapisanego poprawnego szablonu wydruku.")))
                << e.Message().toStdString();
        }
        EXPECT_THROW(PreviewReportResult(bad, false), Exception);
    }
    EXPECT_TRUE(Messages.FileDialogs.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("nic.csv"))));
    // Replies that bring no whole dump tell the same.
    const char *method = "ReportResultPrintLayout";
    const struct
    {
        const char *name;
        // The whole value would be 0x3C3F, two bytes. The first reply lacks the closing brace, the
        // second has three digits and so half a byte too few, the third ends in a G. The last one
        // carries a sound value but states a length of 629,145,600 bytes.
        server::Fault fault;
    } replies[] = {
        {"malformed JSON", server::Fault::respond("POST", method, 200, "OK", R"({"result":["0x3C3F"])")},
        {"odd length", server::Fault::respond("POST", method, 200, "OK", R"({"result":["0x3C3"]})")},
        {"not hexadecimal", server::Fault::respond("POST", method, 200, "OK", R"({"result":["0x3C3G"]})")},
        {"over the client's limit",
         server::Fault::misstatedLength("POST", method, R"({"result":["0x3C3F"]})", 600ll * 1024 * 1024)},
    };
    for (const auto &c : replies) {
        SCOPED_TRACE(c.name);
        // The result itself is sound, so only the altered reply can cause the message. A fault
        // must be used up by the one export that follows, because the exports further down read
        // the same result again and need its pages.
        Harness.AddFault(c.fault);
        try {
            ExportReportResultToCsv(id, QStringLiteral("Raport"));
            ADD_FAILURE() << "no message";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Brak zapisanego poprawnego szablonu wydruku.")))
                << e.Message().toStdString();
        }
    }
    EXPECT_TRUE(Messages.FileDialogs.isEmpty());

    // Cancelled: nothing written, nothing opened.
    Messages.ChosenFile.clear();
    ExportReportResultToCsv(id, QStringLiteral("Raport"));
    // Looks for hidden files too, so a temporary file left behind would show. It has to run before
    // the plain file below is created in the same folder.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(Opened.isEmpty());

    // A folder that cannot be written: the message, and no file at all. A locked folder stops
    // every user but root; /proc takes no files from anyone.
    QFile plain(Target(QStringLiteral("plik")));
    // A plain file stands where the target's folder should be, so creating "plik/raport.csv" fails
    // for every user, root included.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString locked = Target(QStringLiteral("zamkniety"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // The owner may list and enter the folder but not create anything in it, which still lets the
    // check at the end read its contents.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    QStringList targets{QDir(Target(QStringLiteral("plik"))).filePath(QStringLiteral("raport.csv")),
                        QStringLiteral("/proc/raport.csv")};
    if (geteuid() != 0)
        targets << QDir(locked).filePath(QStringLiteral("raport.csv"));
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        Messages.ChosenFile = target;
        try {
            ExportReportResultToCsv(id, QStringLiteral("Raport"));
            ADD_FAILURE() << "no message";
        } catch (const Exception &e) {
            // Only the start is compared, since the target differs from case to case.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nie można zapisać pliku ")))
                << e.Message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(Opened.isEmpty());
    // Gives the write permission back, so that anything left inside can be deleted along with the
    // temporary folder.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ReportActions, ADefinitionWithoutAPrintoutOfItsOwnIsRefused)
{
    // The definition has a layout and type 15, the type that results of definition 74 carry, so
    // neither of these is enough for it to run.
    server::putReportDef(Harness.Server(), 80, 15, QStringLiteral("Zestawienie"), QString(), QStringLiteral("X"),
                         server::demoCardInfoLayout());
    std::unique_ptr<TReportDef> definition = Create<TReportDef>();
    ASSERT_TRUE(definition->ReadFromDatabase(80));
    try {
        RunReportDef(*definition, false);
        ADD_FAILURE() << "no message";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nieznany AReportID (CreateReportPrintHelper)!"));
    }
}

TEST_F(ReportActions, ThePreviewOffersPrintingOnlyWhenAsked)
{
    const int id = ResultId(QStringLiteral("Wniosek - Anna"));
    for (const bool canPrint : {false, true}) {
        SCOPED_TRACE(canPrint);
        // Starts as the opposite of what is expected, so the test also fails if the callback never
        // sets it.
        bool printShown = !canPrint;
        // Has to be set up before the preview is called, because the call does not return until
        // the wizard is closed, which the callback does.
        TOnModal<TfrmBaseWizard> look([&](TfrmBaseWizard &aWizard) {
            auto *frame = aWizard.findChild<TframePrintPreview *>();
            // isHidden tells whether the button itself was hidden, while isVisible would also
            // depend on the windows around it. A missing frame counts as no button and so fails
            // the case with canPrint true.
            printShown = frame && !frame->PrintB->isHidden();
            aWizard.close();
        });
        PreviewReportResult(id, canPrint);
        EXPECT_TRUE(look.Ran);
        EXPECT_EQ(printShown, canPrint);
    }
}

// LibreOffice opens every export of a demo result and finds the report's text in it.
TEST_F(ReportActions, EveryExportOpensInLibreOfficeWithTheReportsText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice missing";
    const int id = ResultId(QStringLiteral("Odmowa"));
    AddSpreadsheetProgram();
    const struct
    {
        const char *extension;
        std::function<void(const QString &)> run;
        const char *filter;
        const char *converted;
        // Set only for the CSV export: plain text does not tell its separator or encoding, so
        // LibreOffice has to be told. The other formats leave it null.
        const char *infilter = nullptr;
    } cases[] = {
        // Semicolons between the fields, UTF-8.
        {"csv", [id](const QString &n) { ExportReportResultToCsv(id, n); }, "csv:Text - txt - csv (StarCalc):44,34,76",
         "csv", "CSV:59,34,76"},
        {"xml", [id](const QString &n) { ExportReportResultToXml(id, n, false); },
         "csv:Text - txt - csv (StarCalc):44,34,76", "csv"},
        {"xlsx", [id](const QString &n) { ExportReportResultToXls(id, n); }, "csv:Text - txt - csv (StarCalc):44,34,76",
         "csv"},
        {"rtf", [id](const QString &n) { ExportReportResultToRtf(id, n); }, "txt:Text (encoded):UTF8", "txt"},
        {"html", [id](const QString &n) { ExportReportResultToHtml(id, n); }, "txt:Text (encoded):UTF8", "txt"},
    };
    // The extension is also part of the base name, as in lo-xml.xml and lo-xlsx.xlsx. Both are
    // converted to CSV in the same folder, where a shared base name would make one result
    // overwrite the other.
    const auto fileOf = [this](const char *aExtension) {
        return Target(QStringLiteral("lo-") + QLatin1String(aExtension) + QLatin1Char('.') + QLatin1String(aExtension));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extension);
        Messages.ChosenFile = fileOf(c.extension);
        c.run(QStringLiteral("Odmowa"));
    }
    // The exports of one filter (and input filter) converted by one start of LibreOffice: a start
    // costs seconds.
    QStringList conversions;
    // Collects the distinct pairs of filter and input filter, joined by a line break that occurs
    // in neither. A null input filter counts as an empty string. The five exports make three
    // pairs: csv alone, xml with xlsx, and rtf with html.
    for (const auto &c : cases) {
        const QString conversion = QLatin1String(c.filter) + QLatin1Char('\n') + QLatin1String(c.infilter);
        if (!conversions.contains(conversion))
            conversions << conversion;
    }
    const QString out = Target(QStringLiteral("conv"));
    for (const QString &conversion : conversions) {
        // A user profile of its own inside the temporary folder keeps the run apart from the
        // user's settings and from a LibreOffice that is already open. The path begins with a
        // slash, so the address gets its three.
        QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + Target(QStringLiteral("lo")),
                              QStringLiteral("--headless")};
        // The struct of the cases has no name, so its type is taken from an element. The pointers
        // stay good because the table lives until the end of the test.
        std::vector<const std::remove_reference_t<decltype(cases[0])> *> converted;
        for (const auto &c : cases)
            if (conversion == QLatin1String(c.filter) + QLatin1Char('\n') + QLatin1String(c.infilter))
                converted.push_back(&c);
        // There is always a first element, as each pair came from at least one case, and it speaks
        // for the whole group because all its cases share both filters.
        if (converted.front()->infilter)
            arguments << QStringLiteral("--infilter=") + QLatin1String(converted.front()->infilter);
        arguments << QStringLiteral("--convert-to") << QLatin1String(converted.front()->filter)
                  << QStringLiteral("--outdir") << out;
        for (const auto *c : converted)
            arguments << fileOf(c->extension);
        QProcess office;
        office.start(QStringLiteral("soffice"), arguments);
        // Two minutes for the whole group. The wait also returns false when the program could not
        // be started, and the test then stops instead of looking for files that were not made.
        ASSERT_TRUE(office.waitForFinished(120000));
        EXPECT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
        for (const auto *c : converted) {
            SCOPED_TRACE(c->extension);
            // Rebuilds the name LibreOffice gives its output: lo-xlsx.xlsx loses its last suffix
            // and becomes conv/lo-xlsx.csv.
            QFile file(QDir(out).filePath(QFileInfo(fileOf(c->extension)).completeBaseName() + QLatin1Char('.') +
                                          QLatin1String(c->converted)));
            // Checked apart from the exit code, so an export that yields no output is reported
            // under its own name.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            // The Polish letters show that the encoding survived both the export and the
            // conversion. Neither text holds a comma or a quotation mark, so CSV quoting cannot
            // break it up.
            for (const QString &expected : {QStringLiteral("Odmowa wydania Karty Mieszkańca"),
                                            QStringLiteral("Wniosek nie spełnia warunków uchwały.")})
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        }
    }
}

} // namespace
