/*
 * Checks the settings kept per user in an ini file: printers, paging, filters, devices, and the
 * layouts of grids and trees. The fixture points the documents and program folders at a temporary
 * folder through environment variables and sets a current user, whose login gives the file its
 * name. Tests then write through the settings functions and look at the raw ini lines, or write
 * raw lines and read them into fake controls. The fakes implement the layout interfaces over plain
 * vectors, so order, widths and sorting can be compared directly. Without a current user nothing
 * is read or written.
 */
#include "core/objects/BasicClasses.h"
#include "core/app/Globals.h"
#include "core/users/UserSettings.h"
#include "core/users/UserSettingsLayout.h"
#include "core/users/Users.h"
#include "platform/inifile/MemIniFile.h"

#include <QDir>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace user_settings_test {
// A bare item to serve as the current user, set up with nothing but its login. The namespace keeps
// it apart from the global TUser, whose slot numbers it shares.
class TUser : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TUser)

protected:
    TUser() = default;
    // As many string slots as the real user has, so that strLogin is a valid index.
    void InitPropertyArrays() override { SetPropertyArrayLength(diptString, ::TUser::strCount); }
};
IMPLEMENT_PERSISTENT_CLASS(TUser, TDatabaseItem, "UserSettingsTest")
} // namespace user_settings_test

namespace {

// Gives each test an empty temporary folder and the user jan. The folder is removed together with
// the fixture.
class UserSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both folders are made before the variables name them.
        QDir(FDir.path()).mkpath("docs");
        QDir(FDir.path()).mkpath("prog");
        qputenv("TESSARIA_COMMON_DOCUMENTS", FDir.filePath("docs").toUtf8());
        qputenv("TESSARIA_PROGRAM_DIR", FDir.filePath("prog").toUtf8());
        LogIn("jan");
    }
    // The current user and the environment belong to the whole process, so they are reset or the
    // next test would inherit them.
    void TearDown() override
    {
        SetCurrentUser(nullptr);
        qunsetenv("TESSARIA_COMMON_DOCUMENTS");
        qunsetenv("TESSARIA_PROGRAM_DIR");
    }
    // Replaces the current user. The settings file changes with it, since its name comes from the
    // login.
    static void LogIn(const QString &aLogin)
    {
        std::unique_ptr<user_settings_test::TUser> user = Create<user_settings_test::TUser>();
        user->SetStringProperty(::TUser::strLogin, aLogin);
        SetCurrentUser(std::move(user));
    }
    // Every file below the temporary folder, relative to it.
    QStringList AllFiles() const
    {
        QStringList files;
        // Hidden files are included because an empty login gives a file named just ".ini".
        QDirIterator it(FDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(FDir.path()).relativeFilePath(it.next());
        // The iterator promises no order, and the tests compare whole lists.
        files.sort();
        return files;
    }
    QString SettingsFolder() const { return FDir.filePath("docs/Corvanti/") + ApplicationTitleForTest(); }
    static QString ApplicationTitleForTest();
    // Replaces a section by the given lines and leaves the other sections alone. Needs a current
    // user, whose file it writes.
    void WriteUserIni(const QString &aSection, const QStringList &aLines)
    {
        TMemIniFile ini(UserIniFileName());
        ini.EraseSection(aSection);
        for (const QString &line : aLines)
            ini.WriteString(aSection, line.section('=', 0, 0), line.section('=', 1));
        // Until this call the changes exist in memory only.
        ini.UpdateFile();
    }
    QTemporaryDir FDir;
};

QString UserSettingsTest::ApplicationTitleForTest()
{
    return QCoreApplication::applicationName();
}

// A grid with columns in index order.
class FakeGrid : public IGridLayout
{
public:
    struct Column
    {
        QString Field;
        int Width = 64;
        bool Visible = true;
    };
    std::vector<Column> Columns;
    // The tag 0 is left out of section names, so with the action below this path gives
    // actViewResidents/frmMain/pList/grid.
    TControlPath Path{{"frmMain", "pList"}, "grid", 0};
    // Counted separately so that a test can see one begin and one end for each read.
    int Begun = 0;
    int Ended = 0;

    explicit FakeGrid(std::vector<Column> aColumns) : Columns(std::move(aColumns)) {}
    QStringList Fields() const
    {
        QStringList fields;
        for (const Column &c : Columns)
            fields << c.Field;
        return fields;
    }
    // Finds a column by name after it may have moved. The field has to exist, because the result
    // of the search is dereferenced unchecked.
    const Column &Of(const QString &aField) const
    {
        return *std::find_if(Columns.begin(), Columns.end(), [&](const Column &c) { return c.Field == aField; });
    }

    TControlPath ControlPath() const override { return Path; }
    int ColumnCount() const override { return int(Columns.size()); }
    QString ColumnFieldName(int i) const override { return Columns[i].Field; }
    int ColumnWidth(int i) const override { return Columns[i].Width; }
    void SetColumnWidth(int i, int w) override { Columns[i].Width = w; }
    bool ColumnVisible(int i) const override { return Columns[i].Visible; }
    void SetColumnVisible(int i, bool v) override { Columns[i].Visible = v; }
    // The target index counts after the removal: moving 2 to 0 turns A, B, C into C, A, B. The
    // column is copied first because erase destroys the original.
    void MoveColumn(int from, int to) override
    {
        const Column c = Columns[from];
        Columns.erase(Columns.begin() + from);
        Columns.insert(Columns.begin() + to, c);
    }
    void BeginLayoutRead() override { ++Begun; }
    void EndLayoutRead() override { ++Ended; }
};

class FakeFrame : public IGridLayoutFrame
{
public:
    bool NoSort = false;
    std::vector<std::pair<QString, bool>> Sorts;
    // Not owned. It must be set before a sort is applied, which looks the column up in it.
    const FakeGrid *Grid = nullptr;
    bool NoSortData() const override { return NoSort; }
    void ApplyLayoutSort(int aColumn, bool aDescending) override
    {
        // Records the field name in place of the index, which would mean another column after a
        // move.
        Sorts.emplace_back(Grid->ColumnFieldName(aColumn), aDescending);
    }
};

// A tree whose columns keep their index and have display positions.
class FakeTree : public ITreeLayout
{
public:
    struct Column
    {
        QString Caption;
        int Width = 80;
    };
    std::vector<Column> Columns;
    // The inverse of ColumnPosition: the place in this list is the position, the value is the
    // column's fixed index.
    std::vector<int> Order; // column indexes in display order
    // The tag 3 becomes the last part of the section name.
    TControlPath Path{{"frmMain"}, "tree", 3};
    bool Nodes = true;
    int Sort = -1;
    int Direction = 0;
    int Sorted = 0;
    // Goes up on begin and down on end, so 0 after a read means that the calls were paired.
    int Updates = 0;
    bool Focused = false;
    std::vector<int> Info;

    // Info takes its size from the member Columns, not from the parameter, which has been moved
    // from by then. This works because Columns is declared before Info and so is initialised
    // first.
    explicit FakeTree(std::vector<Column> aColumns) : Columns(std::move(aColumns)), Info(Columns.size(), 0)
    {
        for (size_t i = 0; i < Columns.size(); ++i)
            Order.push_back(int(i));
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (int i : Order)
            captions << Columns[i].Caption;
        return captions;
    }
    // Gives the fixed index and not the display position, or -1 for an unknown caption.
    int IndexOf(const QString &aCaption) const
    {
        for (size_t i = 0; i < Columns.size(); ++i)
            if (Columns[i].Caption == aCaption)
                return int(i);
        return -1;
    }

    TControlPath ControlPath() const override { return Path; }
    bool HasNodes() const override { return Nodes; }
    int ColumnCount() const override { return int(Columns.size()); }
    QString ColumnCaption(int i) const override { return Columns[i].Caption; }
    int ColumnPosition(int i) const override { return int(std::find(Order.begin(), Order.end(), i) - Order.begin()); }
    // Only the display order changes, so indexes held elsewhere stay valid. The position counts
    // after the column has been taken out.
    void SetColumnPosition(int i, int p) override
    {
        Order.erase(std::find(Order.begin(), Order.end(), i));
        Order.insert(Order.begin() + p, i);
    }
    int ColumnWidth(int i) const override { return Columns[i].Width; }
    void SetColumnWidth(int i, int w) override { Columns[i].Width = w; }
    int SortColumn() const override { return Sort; }
    int SortDirection() const override { return Direction; }
    void SetSortColumn(int i) override { Sort = i; }
    void SetSortDirection(int d) override { Direction = d; }
    void SortTree() override { ++Sorted; }
    void BeginUpdate() override { ++Updates; }
    void EndUpdate() override { --Updates; }
    void FocusFirstVisibleNode() override { Focused = true; }
    int ColumnInfoCount() const override { return int(Info.size()); }
    void SetColumnInfoSorted(int i, int s) override { Info[i] = s; }
};

// An optional, because a control without an action has no section of its own: with nullopt nothing
// is saved.
const std::optional<QString> Action = QStringLiteral("actViewResidents");

} // namespace

TEST_F(UserSettingsTest, DefaultsWithoutAUserFile)
{
    // Takes back the login of SetUp, which leaves no file name at all.
    SetCurrentUser(nullptr);
    EXPECT_EQ(UserIniFileName(), QString());
    EXPECT_EQ(ReadPaginationCount(), 20);
    EXPECT_FALSE(ReadFiltersDefault("X"));
    EXPECT_EQ(ReadPrinterName(), QString());
    EXPECT_EQ(ReadDefaultPrinterKind(), 0);
    EXPECT_EQ(ReadDefaultCardAddress(), 0);
    EXPECT_EQ(ReadNFCReaderName(), QString());
    EXPECT_EQ(ReadCameraName(), QString());
    WritePaginationCount(50);
    WriteCameraName("cam");
    FakeGrid grid({{"A", 300}});
    // Even a forced write does nothing without a user.
    WriteGridLayout(grid, -1, false, "s", true, Action);
    ReadGridLayout(grid, nullptr, Action, "s");
    // The read leaves the width at 300. The limit of 200 for columns missing from the file applies
    // only where a section was saved.
    EXPECT_EQ(grid.Columns[0].Width, 300);
    EXPECT_EQ(AllFiles(), QStringList());
    // There is no default.ini in the program folder yet, so this is the built-in value.
    EXPECT_EQ(GetHTTPTimeout(), 60000);
}

TEST_F(UserSettingsTest, ValuesRoundTripUnderTheirSectionsAndSuffixes)
{
    WritePrinterName(QStringLiteral("HP Łódź"), "Card");
    WriteDefaultPrinterKind(1, "Card");
    WriteDefaultCardAddress(2);
    WritePaginationCount(50, "Residents");
    WriteFiltersDefault(true, "Residents");
    WriteNFCReaderName("ACS ACR122U");
    WriteCameraName("USB Camera");
    EXPECT_EQ(ReadPrinterName("Card"), QStringLiteral("HP Łódź"));
    // The suffix is part of the key, so a printer saved for "Card" is not found without it.
    EXPECT_EQ(ReadPrinterName(), QString());
    EXPECT_EQ(ReadDefaultPrinterKind("Card"), 1);
    EXPECT_EQ(ReadDefaultCardAddress(), 2);
    EXPECT_EQ(ReadPaginationCount("Residents"), 50);
    EXPECT_EQ(ReadPaginationCount(), 20);
    EXPECT_TRUE(ReadFiltersDefault("Residents"));
    EXPECT_EQ(ReadNFCReaderName(), "ACS ACR122U");
    EXPECT_EQ(ReadCameraName(), "USB Camera");

    const QString file = SettingsFolder() + "/jan.ini";
    EXPECT_EQ(UserIniFileName(), file);
    TMemIniFile ini(file);
    // The sections stand in the order in which they were first written above.
    EXPECT_EQ(ini.ReadSections(),
              QStringList({"PRINTER", "CARDADDRESS", "PAGINATION", "FILTERS", "NFC Reader", "Default camera"}));
    EXPECT_EQ(ini.ReadSectionValues("PRINTER"),
              QStringList({QStringLiteral("PrinterNameCard=HP Łódź"), "DefaultPrinterCard=1"}));
    // The boolean is stored as 1.
    EXPECT_EQ(ini.ReadSectionValues("FILTERS"), QStringList({"DefaultCountResidents=1"}));
}

TEST_F(UserSettingsTest, LoginsCannotLeadOutOfTheSettingsFolder)
{
    // A single dot stays, while two dots in a row, a slash, a backslash and a control character
    // each become one underscore. So "../../etc/passwd" turns into four underscores, then etc, one
    // more underscore, and passwd.
    const std::vector<std::pair<QString, QString>> cases = {
        {"jan.kowalski", "jan.kowalski.ini"},
        {QStringLiteral("Łukasz"), QStringLiteral("Łukasz.ini")},
        {"../../etc/passwd", "____etc_passwd.ini"},
        {"..", "_.ini"},
        {"a\\b", "a_b.ini"},
        {"x\ny\t", "x_y_.ini"},
        {"", ".ini"},
    };
    for (const auto &[login, fileName] : cases) {
        LogIn(login);
        EXPECT_EQ(UserIniFileName(), SettingsFolder() + "/" + fileName) << login.toStdString();
        // Forces the file onto the disk, so that the checks below see where it really lands.
        WritePaginationCount(30);
    }
    for (const QString &file : AllFiles())
        EXPECT_TRUE(file.startsWith("docs/Corvanti/" + ApplicationTitleForTest() + "/")) << file.toStdString();
    // One file per login: no two of these logins share a name, and none failed to write.
    EXPECT_EQ(AllFiles().size(), int(cases.size()));
}

TEST_F(UserSettingsTest, HttpTimeoutFromDefaultIni)
{
    const QString defaultIni = FDir.filePath("prog/default.ini");
    // Section and key are found whatever their case, and spaces around the equals sign do not
    // count. Text, zero and negative values fall back to 60000.
    const std::vector<std::pair<QByteArray, int>> cases = {
        {"[DLLIDHTTPTIMEOUT]\r\nDEFAULTTIMEOUT=1500\r\n", 1500},
        {"[dllidhttptimeout]\r\ndefaulttimeout = 2500\r\n", 2500},
        {"[DLLIDHTTPTIMEOUT]\r\nDEFAULTTIMEOUT=abc\r\n", 60000},
        {"[DLLIDHTTPTIMEOUT]\r\nDEFAULTTIMEOUT=0\r\n", 60000},
        {"[DLLIDHTTPTIMEOUT]\r\nDEFAULTTIMEOUT=-5\r\n", 60000},
        {"[OTHER]\r\nDEFAULTTIMEOUT=1500\r\n", 60000},
    };
    EXPECT_EQ(GetHTTPTimeout(), 60000);
    for (const auto &[content, expected] : cases) {
        QFile file(defaultIni);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closed before the read, so that the content is on the disk. The file is replaced on each
        // round and the new value is seen at once, so the timeout is not kept from an earlier
        // call.
        file.close();
        EXPECT_EQ(GetHTTPTimeout(), expected) << content.toStdString();
    }
    // The file has to go first, since a folder of the same name cannot be made beside it.
    QFile::remove(defaultIni);
    QDir().mkpath(defaultIni); // cannot be read as a file
    EXPECT_EQ(GetHTTPTimeout(), 60000);
}

TEST_F(UserSettingsTest, UserPrinterFallsBackToTheSystemDefault)
{
    // Keeps each selection in a list, so that both the choices and their number can be checked.
    struct Printers : IUserPrinters
    {
        QString Default = "Default";
        QStringList Installed{"Default", "Cards"};
        QStringList Selected;
        QString DefaultPrinterName() const override { return Default; }
        QStringList InstalledPrinters() const override { return Installed; }
        void SelectPrinter(const QString &AName) override { Selected << AName; }
    } printers;
    // Three suffixes for three cases: A names an installed printer, B one that is no longer
    // installed, and C an installed one but with kind 0, which asks for the default.
    WritePrinterName("Cards", "A");
    WriteDefaultPrinterKind(1, "A");
    WritePrinterName("Removed", "B");
    WriteDefaultPrinterKind(1, "B");
    WritePrinterName("Cards", "C");
    WriteDefaultPrinterKind(0, "C");
    ApplyUserPrinter("A", printers);
    ApplyUserPrinter("B", printers);
    ApplyUserPrinter("C", printers);
    EXPECT_EQ(printers.Selected, QStringList({"Cards", "Default", "Default"}));
    // With neither the saved printer nor a default there is nothing to select, so the list stays
    // at three.
    printers.Default.clear();
    ApplyUserPrinter("B", printers);
    EXPECT_EQ(printers.Selected.size(), 3);
}

TEST(UserSettingsLayout, SectionNames)
{
    // The parts are the parents from the outside in, the control's name, and a tag that is used
    // only when it is not 0.
    const TControlPath grid{{"frmMain", "pList"}, "dbgList", 0};
    const TControlPath tagged{{}, "tree", 7};
    EXPECT_EQ(ControlSectionName(grid, QString("actView")), "actView/frmMain/pList/dbgList");
    EXPECT_EQ(ControlSectionName(tagged, QString("a")), "a/tree/7");
    // An empty name stands for "no section". A missing action gives it here, and an empty suffix
    // gives it below.
    EXPECT_EQ(ControlSectionName(grid, std::nullopt), QString());
    EXPECT_EQ(GridSectionName(grid, "Pick"), "frmMain/pList/dbgList/Pick");
    EXPECT_EQ(GridSectionName(tagged, "S"), "tree/7/S");
    EXPECT_EQ(GridSectionName(grid, QString()), QString());
}

TEST_F(UserSettingsTest, GridPlacementFromTheFile)
{
    const QString section = "actViewResidents/frmMain/pList/grid";
    struct Case
    {
        const char *Name;
        QStringList Lines;
        QStringList Order;
    };
    // Positions are followed from 0 up to the first missing number. In the gap case D and C are
    // placed, 2 is missing, and A=3 is not looked at. In the next case X uses up number 0 without
    // a column, so C lands at index 0 and "b" finds B whatever its case.
    const std::vector<Case> cases = {
        {"saved order", {"Position-B=0", "Position-A=1"}, {"B", "A", "C", "D"}},
        {"gap stops placement", {"Position-D=0", "Position-C=1", "Position-A=3"}, {"D", "C", "A", "B"}},
        {"unknown field counts", {"Position-X=0", "Position-C=1", "Position-b=2"}, {"C", "B", "A", "D"}},
        {"no lines", {}, {"A", "B", "C", "D"}},
    };
    for (const Case &c : cases) {
        // A line without meaning for the layout keeps the section in the file, so this tests a
        // section without positions and not a missing one.
        WriteUserIni(section, c.Lines.isEmpty() ? QStringList({"Other=1"}) : c.Lines);
        FakeGrid grid({{"A"}, {"B"}, {"C"}, {"D"}});
        ReadGridLayout(grid, nullptr, Action, QString());
        EXPECT_EQ(grid.Fields(), c.Order) << c.Name;
        EXPECT_EQ(grid.Begun, 1);
        EXPECT_EQ(grid.Ended, 1);
    }
}

TEST_F(UserSettingsTest, GridWidthsAndVisibility)
{
    // The suffix S takes the place of the action, so the section is only the control's name and
    // the suffix.
    WriteUserIni("grids/S", {"Position-A=0", "Width-A=5", "Visible-A=1", "Position-B=1", "Width-B=abc", "Visible-B=0",
                             "Position-C=2", "Width-C=250", "Visible-C=true"});
    FakeGrid grid({{"A", 100}, {"B", 90}, {"C", 100}, {"D", 300}, {"E", 150, false}});
    grid.Path = {{}, "grids", 0};
    ReadGridLayout(grid, nullptr, Action, "S");
    EXPECT_EQ(grid.Of("A").Width, 21); // too narrow to grab again
    // Text that is no number keeps the width but does not stop the rest: the Visible line of the
    // same column still applies.
    EXPECT_EQ(grid.Of("B").Width, 90); // not a number: the current width
    EXPECT_FALSE(grid.Of("B").Visible);
    EXPECT_EQ(grid.Of("C").Width, 250); // placed: kept
    EXPECT_TRUE(grid.Of("C").Visible);
    EXPECT_EQ(grid.Of("D").Width, 200); // not in the file and wider than 200
    EXPECT_EQ(grid.Of("E").Width, 150);
    EXPECT_FALSE(grid.Of("E").Visible); // not in the file: untouched
}

TEST_F(UserSettingsTest, GridSortThroughTheFrame)
{
    // The sort column is saved by field name and found whatever its case. A direction of 1 means
    // descending.
    WriteUserIni("grids/S", {"Position-A=0", "SortPosition=b", "SortDirection=1"});
    FakeGrid grid({{"A"}, {"B"}});
    grid.Path = {{}, "grids", 0};
    FakeFrame frame;
    frame.Grid = &grid;
    ReadGridLayout(grid, &frame, Action, "S");
    ASSERT_EQ(frame.Sorts.size(), 1u);
    EXPECT_EQ(frame.Sorts[0], std::make_pair(QString("B"), true));
    // A frame that refuses sorting is not asked to sort, so the count stays at one.
    frame.NoSort = true;
    ReadGridLayout(grid, &frame, Action, "S");
    EXPECT_EQ(frame.Sorts.size(), 1u);
    // A saved field that the grid no longer has leaves the sorting alone.
    WriteUserIni("grids/S", {"SortPosition=gone", "SortDirection=0"});
    frame.NoSort = false;
    ReadGridLayout(grid, &frame, Action, "S");
    EXPECT_EQ(frame.Sorts.size(), 1u);
}

TEST_F(UserSettingsTest, GridWriteOnlyWhenForcedOrSavedBefore)
{
    // The column without a field name gets no lines but still counts as a position, so B is saved
    // at 2.
    FakeGrid grid({{"A", 50}, {"", 10}, {"B", 0, false}});
    WriteGridLayout(grid, 0, true, QString(), false, Action);
    EXPECT_EQ(AllFiles(), QStringList()); // never saved and not forced: nothing
    WriteGridLayout(grid, 2, true, QString(), true, std::nullopt);
    EXPECT_EQ(AllFiles(), QStringList()); // no action: no section

    WriteGridLayout(grid, 2, true, QString(), true, Action);
    const QString section = "actViewResidents/frmMain/pList/grid";
    // B has no Width line because its width is 0, not because it is hidden: the next test saves a
    // hidden column with its width.
    EXPECT_EQ(TMemIniFile(UserIniFileName()).ReadSectionValues(section),
              QStringList({"Position-A=0", "Width-A=50", "Visible-A=1", "Position-B=2", "Visible-B=0", "SortPosition=B",
                           "SortDirection=1"}));
    grid.MoveColumn(2, 0);
    // The sort column -1 means none. It is saved as an empty name with direction 0, although
    // descending is passed as true.
    WriteGridLayout(grid, -1, true, QString(), false, Action); // saved before: rewritten
    EXPECT_EQ(TMemIniFile(UserIniFileName()).ReadSectionValues(section),
              QStringList({"Position-B=0", "Visible-B=0", "Position-A=1", "Width-A=50", "Visible-A=1",
                           "SortPosition=", "SortDirection=0"}));
}

TEST_F(UserSettingsTest, GridLayoutRoundTripsAndReadGridColumnsNeedsTheSection)
{
    FakeGrid grid({{"A", 300}, {"B", 80}});
    // Reports the missing section by its result, so a caller can tell it from a layout that was
    // applied.
    EXPECT_FALSE(ReadGridColumns(grid, Action, QString()));
    EXPECT_EQ(grid.Columns[0].Width, 300); // nothing done without the section

    // A is hidden but has a width, and both must come back.
    FakeGrid saved({{"C", 40}, {"A", 120, false}, {"B", 80}});
    WriteGridLayout(saved, -1, false, QString(), true, Action);
    FakeGrid fresh({{"A", 64}, {"B", 64}, {"C", 64}});
    EXPECT_TRUE(ReadGridColumns(fresh, Action, QString()));
    EXPECT_EQ(fresh.Fields(), QStringList({"C", "A", "B"}));
    EXPECT_EQ(fresh.Of("A").Width, 120);
    EXPECT_FALSE(fresh.Of("A").Visible);
    // Unlike ReadGridLayout, this function does not call begin and end on the grid.
    EXPECT_EQ(fresh.Begun, 0);
}

TEST_F(UserSettingsTest, TreeLayout)
{
    FakeTree tree({{"Nazwa"}, {"Kod"}, {"Opis", 300}, {"Typ"}});
    tree.Columns[1].Width = 0; // hidden
    // Typ moves to the front, so the display order is Typ, Nazwa, Kod, Opis while the indexes stay
    // as declared.
    tree.SetColumnPosition(3, 0);
    tree.Sort = 0;
    tree.Direction = 1;
    tree.Nodes = false;
    WriteTreeLayout(tree, Action);
    EXPECT_EQ(AllFiles(), QStringList()); // an empty tree is not saved
    tree.Nodes = true;
    WriteTreeLayout(tree, Action);
    const QString section = "actViewResidents/frmMain/tree/3";
    // The lines follow the column index and the numbers follow the display. SortPosition is a
    // display position as well: the sort column has index 0 but is saved as 1.
    EXPECT_EQ(TMemIniFile(UserIniFileName()).ReadSectionValues(section),
              QStringList({"Position-Nazwa=1", "Width-Nazwa=80", "Visible-Nazwa=1", "Position-Kod=2", "Visible-Kod=0",
                           "Position-Opis=3", "Width-Opis=300", "Visible-Opis=1", "Position-Typ=0", "Width-Typ=80",
                           "Visible-Typ=1", "SortPosition=1", "SortDirection=1"}));

    // The same columns under other indexes, one in another case, and a new one that the file does
    // not know.
    FakeTree fresh({{"Typ"}, {"Nazwa"}, {"KOD"}, {"Opis"}, {"Nowa", 500}});
    ReadTreeLayout(fresh, Action);
    EXPECT_EQ(fresh.Captions(), QStringList({"Typ", "Nazwa", "KOD", "Opis", "Nowa"}));
    EXPECT_EQ(fresh.Columns[fresh.IndexOf("KOD")].Width, 0); // Visible-Kod=0: width 0
    EXPECT_EQ(fresh.Columns[fresh.IndexOf("Opis")].Width, 300);
    // Not in the saved section and wider than 200, so it is cut to 200 as in a grid.
    EXPECT_EQ(fresh.Columns[fresh.IndexOf("Nowa")].Width, 200);
    EXPECT_EQ(fresh.Sort, fresh.IndexOf("Nazwa"));
    EXPECT_EQ(fresh.Direction, 1);
    EXPECT_EQ(fresh.Sorted, 1);
    // The column info has its own numbering: direction 1 is marked as 2.
    EXPECT_EQ(fresh.Info[fresh.IndexOf("Nazwa")], 2);
    EXPECT_TRUE(fresh.Focused);
    EXPECT_EQ(fresh.Updates, 0);

    // Nothing saved for a tree: its columns keep their widths.
    FakeTree unsaved({{"Data utworzenia", 150}, {"Nazwa", 650}});
    ReadTreeLayout(unsaved, QStringLiteral("actNeverSaved"));
    EXPECT_EQ(unsaved.Columns[0].Width, 150);
    EXPECT_EQ(unsaved.Columns[1].Width, 650);

    // Replaces the whole section, so none of the lines saved above take part in this read.
    WriteUserIni(section, {"Position-Typ=0", "SortPosition=0", "SortDirection=x"});
    FakeTree third({{"Typ"}, {"B"}});
    third.Direction = 0;
    // With Info empty, a mark set in spite of the differing count would write past its end.
    third.Info.clear(); // column info of another shape: left alone
    ReadTreeLayout(third, Action);
    EXPECT_EQ(third.Sort, 0);
    EXPECT_EQ(third.Direction, 0); // not a number: the tree's own direction
}
