// The person editor's cards tab offscreen, against the project's server: which actions a row's
// dates allow, the print button as set 306 sets it up, the duplicate of an issued card, the
// validity choice before a print, the card-face layout choice and the mobile-application number
// of a confirmation, as the print step receives them; and a passenger's "EM-Karty" list.
#include "cards/model/EMCardProgram.h"
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "cards/model/EmCardXPassangerCode.h"
#include "core/objects/DatabaseItemList.h"
#include "core/users/CurrentUser.h"
#include "platform/seam/Seam.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/cards/CardPrint.h"
#include "residents/widgets/cards/CardValidToChoice.h"
#include "residents/widgets/cards/ComboBoxChoice.h"
#include "residents/widgets/cards/PersonCardRows.h"
#include "residents/widgets/cards/PersonCardsFrame.h"
#include "server/demo/DemoFareReductions.h"
#include "server/methods/FareReductions.h"
#include "server/methods/PersonTypeConfig.h"
#include "server/store/ObjectStore.h"
#include "tests/residents/widgets/PersonEditorFixture.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

// Class path that, together with a set number, addresses a stored parameter set: the helpers load
// sets by it and several tests remove card-face layouts by it.
const QString LpcClassPath = QStringLiteral("LPCParameterClasses.TLPCParameter");
// This is 2 to the power 56, and a generated number has to be at least this large. It fits a
// signed 64-bit integer, so card numbers are compared through toLongLong, which gives 0 for an
// empty text and so fails the comparison too.
constexpr qint64 FirstVirtualCardNumber = Q_INT64_C(72057594037927936);

// What the print step received of one print.
struct TPrinted
{
    TCardPrintKind Kind;
    QString ParameterId;
    QString PrintOutId;
    QString ParameterClass;
    QString CardNumber;
    TDateTime ValidTo;
    QStringList Params;
};

// The dates and texts of one card assignment of a test resident.
struct TCardRow
{
    QString Number;
    TDateTime Print;
    TDateTime Delivery;
    TDateTime Return;
    TDateTime Blocked;
    TDateTime ValidTo;
};

// A typical test stores a resident, adjusts the parameter sets, installs RecordPrints, opens the
// editor, selects a row and clicks a button. It then compares three places that can differ: what
// was printed, what the editor holds and what the server stores. Settings are put in place before
// the window that is to show them is opened.
class PersonCardsTab : public PersonEditorFixture
{
protected:
    // Prepares the server side before a person is created: the person type tables, the code of the
    // resident type and no required fields. The card program list is freed here and again in the
    // destructor, so that a list loaded in one test is not carried into another.
    PersonCardsTab()
    {
        server::createPersonTypeConfigSchema(Db());
        server::putPersonTypeCodes(Db(), TPerson::ptResident, {-60});
        PutRequired(false, false);
        FreeEMCardProgramList();
    }
    ~PersonCardsTab() override { FreeEMCardProgramList(); }

    // One item of the stored set 306 given another value.
    void PutCardSetItem(int aItem, const QString &aValue) { PutSetItem(306, aItem, aValue); }
    // Rewrites one value inside a stored set. The set must exist and contain the item. The second
    // string of the record is the document with the items; the first is handed back unchanged when
    // the set is stored again.
    void PutSetItem(int aSet, int aItem, const QString &aValue)
    {
        const QJsonObject record =
            QJsonDocument::fromJson(Harness.Server().objects().load(LpcClassPath, aSet)->toUtf8()).object();
        const QJsonArray strings = record.value(QLatin1String("fStringProperties")).toArray();
        QString document = strings.at(1).toString();
        // The two groups keep the text around the value, and the [^<]* parts stop at the next tag,
        // so the match cannot run on into a neighbouring item.
        const QRegularExpression item(
            QStringLiteral("(<id>%1</id><name>[^<]*</name><value>)[^<]*(</value>)").arg(aItem));
        // In a helper a failed ASSERT leaves the helper, not the test: the set stays as it was and
        // the test runs on, already marked as failed.
        ASSERT_TRUE(document.contains(item)) << aItem;
        // With the value 2 the replacement text becomes \12\2. As the pattern has just two groups,
        // Qt reads \12 as group 1 followed by the digit 2. With twelve or more groups the same
        // text would mean group 12.
        document.replace(item, QStringLiteral("\\1%1\\2").arg(aValue));
        server::putLpcParameter(Harness.Server(), aSet, strings.at(0).toString(), document);
        // Sets already read are dropped from the cache, so that the next reader gets the changed
        // document.
        ClearLPCParameterCache();
    }

    // A stored resident holding these assignments, read back as the person dialogs read it.
    std::unique_ptr<TPerson> Resident(const QList<TCardRow> &aCards, const QList<int> &aReductions = {})
    {
        std::unique_ptr<TPerson> person =
            Person(TPerson::ptResident, QStringLiteral("Ewa"), QStringLiteral("Lis"), QStringLiteral("44051401359"));
        person->SetDateOfBirth(TDateTime::FromQDate(QDate(1944, 5, 14)));
        for (const TCardRow &row : aCards) {
            std::unique_ptr<TEmCardXPassanger> assignment =
                Create<TEmCardXPassanger>(static_cast<TDatabaseItem *>(person.get()));
            assignment->SetCreated(Date());
            assignment->SetPrintDate(row.Print);
            assignment->SetDeliveryDate(row.Delivery);
            assignment->SetReturnDate(row.Return);
            assignment->SetValidToDate(row.ValidTo);
            assignment->SetPrintDesc(QStringLiteral("KM ") + row.Number);
            // The number 3055012345 gives the bar code 293055012345, which later tests expect
            // literally. Without a number the bar code stays empty, while the description and the
            // QR code still get their bare prefixes.
            assignment->SetBarCode(row.Number.isEmpty() ? QString() : QStringLiteral("29") + row.Number);
            assignment->SetQRCode(QStringLiteral("QR") + row.Number);
            // A row without a number leaves the card itself untouched, so a Blocked date given in
            // such a row has no effect.
            if (!row.Number.isEmpty()) {
                assignment->EMcard()->SetCardNumber(row.Number);
                assignment->EMcard()->SetCardType(2);
                assignment->EMcard()->SetBlockedDate(row.Blocked);
            }
            // The list takes over the assignment, and the local pointer is empty afterwards.
            person->EmCardPassangerList()->Add(std::move(assignment));
        }
        // EXPECT is used because the method returns a value, and a fatal ASSERT works only in
        // functions returning void.
        EXPECT_TRUE(person->WriteToDatabase());
        if (!aReductions.isEmpty())
            server::seedDemoFareReductions(Harness.Server());
        // The reductions go straight into the table, valid from the start of 2024 with an open
        // end, so they are in force whenever the test runs.
        for (const int reduction : aReductions)
            Db().query(QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID, FarePriceReduction_ID,"
                                      " ValidFrom, ValidTo) VALUES (?1, ?2, '2024-01-01T00:00:00', NULL)"),
                       {qint64(person->Id()), qint64(reduction)});
        std::unique_ptr<TPerson> read = TPerson::CreateWithType(TPerson::ptResident);
        EXPECT_TRUE(read->ReadFromDatabase(person->Id()));
        return read;
    }

    // The frame is looked up by its object name and dereferenced at once, so the window must be a
    // person editor that has the cards tab.
    static TframePersonCards &Cards(const QWidget &aWindow)
    {
        return *aWindow.findChild<TframePersonCards *>(QStringLiteral("framePersonCards"));
    }
    static QToolButton *Button(const QWidget &aWindow, const char *aName)
    {
        return NamedControl<QToolButton>(aWindow, aName);
    }
    // Makes the row current, as the buttons act on the current row. The index counts the rows
    // shown, which need not match the index that Assignment takes.
    static void Select(const QWidget &aWindow, int aRow)
    {
        QTreeWidget *list = Cards(aWindow).List();
        list->setCurrentItem(list->topLevelItem(aRow));
    }
    // Reads the list of the person the editor works on. The index counts assignments marked as
    // deleted too, although they have no row: after a deletion the list can show nothing while
    // Assignment(0) still answers.
    static TEmCardXPassanger &Assignment(const QWidget &aWindow, int aIndex)
    {
        return *static_cast<TEmCardXPassanger *>(Frame(aWindow).Person()->EmCardPassangerList()->Items(aIndex));
    }

    // Every print handed to the print step is recorded; it goes out unless the clerk cancels it
    // (CancelPrints).
    TSeamGuard<TCardPrinter> RecordPrints()
    {
        return TSeamGuard<TCardPrinter>(&SetCardPrinter, [this](const TCardPrintRequest &aRequest) {
            // The parameters are built during the print, while the assignment still has its number
            // and id; the three null arguments stand in for objects the recorder does not have.
            Printed.append({aRequest.Kind, aRequest.ParameterId, aRequest.PrintOutId, aRequest.ParameterClass,
                            aRequest.Assignment->EMcard()->CardNumber(), aRequest.Assignment->ValidToDate(),
                            aRequest.PrintWizardStepParams(nullptr, nullptr, nullptr)});
            // Calling Issued tells the editor that the card went out. When it is not called, the
            // print counts as cancelled and a number drawn for it is given back.
            if (!CancelPrints && aRequest.Issued)
                aRequest.Issued();
        });
    }

    QList<TPrinted> Printed;
    bool CancelPrints = false;
};

// Checks the rules directly, without window or server data: the actions follow from the
// assignment's dates, its card's blocking date and the read-only flag.
TEST_F(PersonCardsTab, TheSelectedRowsDatesDecideTheActions)
{
    const TDateTime day = Date();
    struct Row
    {
        const char *What;
        int CardId;
        TDateTime Print, Delivery, Return, Blocked;
        bool ReadOnly;
        TPersonCardActions Expected; // Return, Block, Properties, Print, Delete, Edit, Delivery
    };
    // Read down the columns: printing and deleting end with the hand-over, and handing over needs
    // a print date. Return needs a delivery and no blocking, but stays on after a return; Block
    // needs a delivery and no return, but stays on after a blocking. Properties is on in each row,
    // and is the one action left for the read-only row.
    const Row rows[] = {
        {"new, no card", 0, {}, {}, {}, {}, false, {false, false, true, true, true, true, false}},
        {"card, not printed", 5, {}, {}, {}, {}, false, {false, false, true, true, true, true, false}},
        {"printed", 5, day, {}, {}, {}, false, {false, false, true, true, true, true, true}},
        {"handed over", 5, day, day, {}, {}, false, {true, true, true, false, false, true, true}},
        {"returned", 5, day, day, day, {}, false, {true, false, true, false, false, false, false}},
        {"blocked, handed over", 5, day, day, {}, day, false, {false, true, true, false, false, false, false}},
        {"blocked, not handed over", 5, day, {}, {}, day, false, {false, false, true, false, true, false, false}},
        {"blocked and returned", 5, day, day, day, day, false, {false, false, true, false, false, false, false}},
        {"printed, read-only", 5, day, {}, {}, {}, true, {false, false, true, false, false, false, false}},
    };
    for (const Row &row : rows) {
        std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
        // The id is set without saving a card. The first two rows differ in nothing else and
        // expect the same actions, so having a card does not by itself change them.
        assignment->EMcard()->SetId(row.CardId);
        assignment->SetPrintDate(row.Print);
        assignment->SetDeliveryDate(row.Delivery);
        assignment->SetReturnDate(row.Return);
        assignment->EMcard()->SetBlockedDate(row.Blocked);
        EXPECT_EQ(PersonCardActionsFor(assignment.get(), row.ReadOnly), row.Expected) << row.What;
    }
    // With no assignment selected the result is the default set of actions.
    EXPECT_EQ(PersonCardActionsFor(nullptr, false), TPersonCardActions{});
}

TEST_F(PersonCardsTab, TheListShowsEveryAssignmentWithDashesForWhatIsNotSet)
{
    const TDateTime day = Date();
    // Dates count in days, so adding 365 puts the validity end 365 days ahead. The second row, {},
    // has neither card nor dates and shows the texts used for missing values.
    std::unique_ptr<TPerson> person =
        Resident({{QStringLiteral("3055012345"), day, day, {}, {}, TDateTime(day.Value() + 365)}, {}});
    const auto window = Open(*person);
    QTreeWidget *list = Cards(*window).List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QTreeWidgetItem *issued = list->topLevelItem(0);
    EXPECT_EQ(issued->text(pccNumber), QStringLiteral("3055012345"));
    EXPECT_EQ(issued->text(pccDeliveryDate), PersonCardDateText(day));
    EXPECT_EQ(issued->text(pccReturnDate), QStringLiteral("-"));
    EXPECT_EQ(issued->text(pccPrintDesc), QStringLiteral("KM 3055012345"));
    const QTreeWidgetItem *empty = list->topLevelItem(1);
    EXPECT_EQ(empty->text(pccNumber), QStringLiteral("(brak karty)"));
    EXPECT_EQ(empty->text(pccBarCode), QStringLiteral("-"));
    // Each column is wide enough for its caption ("Data zastrzeżenia" among them).
    for (int column = 0; column < list->columnCount(); ++column) {
        EXPECT_GE(list->header()->sectionSize(column),
                  list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(column)))
            << list->headerItem()->text(column).toStdString();
    }
    // The last row decides "Dodanie karty": a card without a validity end is not in use.
    EXPECT_TRUE(Button(*window, "tbtnCardInsert")->isEnabled());
    Select(*window, 0);
    // The first row was handed over and neither returned nor blocked, so it can be blocked but no
    // longer deleted.
    EXPECT_TRUE(Button(*window, "tbtnCardBlocked")->isEnabled());
    EXPECT_FALSE(Button(*window, "tbtnCardDel")->isEnabled());
}

TEST_F(PersonCardsTab, ThePrintButtonFollowsPrintCardAndConfirmation)
{
    std::unique_ptr<TPerson> person = Resident({{QString(), {}, {}, {}, {}, {}}});
    const auto prints = RecordPrints();
    // Prints is the number expected after a plain click. Kind is compared only where that number
    // is above zero, so for the values 1 and 7 it is just a filler.
    struct Mode
    {
        int Value;
        bool Menu;
        int Prints;
        TCardPrintKind Kind;
    };
    // Item 117 decides what the button does: 1 gives it a menu with both prints, 2 prints a
    // confirmation at once, and 7 leaves it enabled although a click prints nothing. The tests of
    // card faces use 0.
    for (const Mode &mode :
         {Mode{1, true, 0, TCardPrintKind::CardFace}, Mode{2, false, 1, TCardPrintKind::Confirmation},
          Mode{7, false, 0, TCardPrintKind::CardFace}}) {
        PutCardSetItem(117, QString::number(mode.Value));
        Printed.clear();
        // A new window for each value, so that the button is set up from the item just stored.
        const auto window = Open(*person);
        QToolButton *print = Button(*window, "tbtnCardPrint");
        Select(*window, 0);
        ASSERT_TRUE(print->isEnabled()) << mode.Value;
        EXPECT_EQ(print->menu() != nullptr, mode.Menu) << mode.Value;
        if (mode.Menu) {
            const QList<QAction *> entries = print->menu()->actions();
            ASSERT_EQ(entries.size(), 2);
            EXPECT_EQ(entries.at(0)->text(), QStringLiteral("Drukuj kartę"));
            EXPECT_EQ(entries.at(1)->text(), QStringLiteral("Drukuj potwierdzenie (aplikacja mobilna)"));
            // The entry is triggered directly, since clicking the button could open the menu and
            // wait for a choice. The pass ends here, before the plain click below.
            entries.at(1)->trigger();
            ASSERT_EQ(Printed.size(), 1);
            EXPECT_EQ(Printed.first().Kind, TCardPrintKind::Confirmation);
            continue;
        }
        print->click();
        ASSERT_EQ(Printed.size(), mode.Prints) << mode.Value;
        if (mode.Prints > 0) {
            EXPECT_EQ(Printed.first().Kind, mode.Kind);
        }
    }
}

TEST_F(PersonCardsTab, AConfirmationOfACardWithoutNumberGetsAGeneratedOne)
{
    PutCardSetItem(117, QStringLiteral("2"));
    std::unique_ptr<TPerson> person = Resident({{QString(), {}, {}, {}, {}, {}}});
    const auto prints = RecordPrints();
    const auto window = Open(*person);
    Select(*window, 0);
    // The caption is put into the printing state by hand, so that the check further down proves
    // that the print sets it back to the editing text.
    window->SetCaption(QStringLiteral("Drukowanie..."));
    Button(*window, "tbtnCardPrint")->click();

    ASSERT_EQ(Printed.size(), 1);
    const TPrinted &printed = Printed.first();
    EXPECT_GE(printed.CardNumber.toLongLong(), FirstVirtualCardNumber);
    EXPECT_EQ(printed.ParameterClass, QStringLiteral("TLPCPrintConfirmationMobileAppParameters"));
    // The editor's read-back marks the person changed (the clerk and the change's description):
    // it is written before the print, the assignment's id being the old id.
    const QString oldId = QStringLiteral("OldId=%1").arg(Assignment(*window, 0).Id());
    // Entries 7 and 8 are compared with themselves because they change from run to run; this still
    // checks that the list has exactly eleven entries in this order. Entry 7 is examined on its
    // own below, where it must name an assignment and not nil.
    EXPECT_EQ(printed.Params,
              (QStringList{"ShowBackPicture=False", "PrintBackPicture=False", "ParameterId=393", "Id=200", oldId,
                           "PrintManager=nil", "PrintHelper=nil", printed.Params.value(7), printed.Params.value(8),
                           "AFileAttachment=nil", "ApplicationPrint=nil"}));
    EXPECT_TRUE(printed.Params.value(7).startsWith(QStringLiteral("AEmCardXPassanger=")));
    EXPECT_NE(printed.Params.value(7), QStringLiteral("AEmCardXPassanger=nil"));
    EXPECT_EQ(window->Caption(), QStringLiteral("Edycja..."));
    // The generated number has to reach the list as well, so the row is refreshed after the print.
    EXPECT_EQ(Cards(*window).List()->topLevelItem(0)->text(pccNumber), printed.CardNumber);
}

TEST_F(PersonCardsTab, AConfirmationCancelledAtThePrinterGivesItsNumberBack)
{
    PutCardSetItem(117, QStringLiteral("2"));
    std::unique_ptr<TPerson> person = Resident({{QString(), {}, {}, {}, {}, {}}});
    const auto prints = RecordPrints();
    // Returns the whole content of the generator table, so a comparison before and after notices a
    // changed row as well as an added or missing one.
    const auto generator = [this] {
        return Harness.Server().database().query(QStringLiteral("SELECT * FROM card_number_generator")).Rows;
    };
    // Reads the person into a new object, so that the result is the stored number and not the one
    // the editor holds.
    const auto storedNumber = [&person] {
        std::unique_ptr<TPerson> stored = Create<TPerson>();
        EXPECT_TRUE(stored->ReadFromDatabase(person->Id()));
        EXPECT_EQ(stored->EmCardPassangerList()->Count(), 1);
        return static_cast<TEmCardXPassanger *>(stored->EmCardPassangerList()->Items(0))->EMcard()->CardNumber();
    };
    const auto before = generator();
    const auto window = Open(*person);
    Select(*window, 0);
    const QString listedBefore = Cards(*window).List()->topLevelItem(0)->text(pccNumber);
    // From here the recorder keeps the print but does not call Issued, which is how a cancellation
    // at the printer looks to the editor.
    CancelPrints = true;
    Button(*window, "tbtnCardPrint")->click();

    // The print step had the number; the pool, the stored card and the editor's card are as before.
    ASSERT_EQ(Printed.size(), 1);
    const QString cancelled = Printed.first().CardNumber;
    EXPECT_GE(cancelled.toLongLong(), FirstVirtualCardNumber);
    EXPECT_EQ(generator(), before);
    EXPECT_TRUE(storedNumber().isEmpty());
    EXPECT_TRUE(Assignment(*window, 0).EMcard()->CardNumber().isEmpty());
    EXPECT_EQ(Cards(*window).List()->topLevelItem(0)->text(pccNumber), listedBefore);

    // Printed the next time, the same number is drawn and kept.
    CancelPrints = false;
    Button(*window, "tbtnCardPrint")->click();
    ASSERT_EQ(Printed.size(), 2);
    // The same number comes again because the cancelled one went back. The generator table differs
    // from its first state only now, when the print went out.
    EXPECT_EQ(Printed.last().CardNumber, cancelled);
    EXPECT_EQ(Assignment(*window, 0).EMcard()->CardNumber(), cancelled);
    EXPECT_NE(generator(), before);
}

TEST_F(PersonCardsTab, TheCardFaceLayoutIsChosenOnlyAmongSeveral)
{
    PutCardSetItem(117, QStringLiteral("0"));
    // This resident has no photograph: the layouts print none.
    for (const int set : {302, 304})
        PutSetItem(set, 105, QStringLiteral("false"));
    std::unique_ptr<TPerson> person = Resident({{QStringLiteral("3055012345"), {}, {}, {}, {}, {}}});
    const auto prints = RecordPrints();
    QStringList offered;
    QVariant pick;
    // Answers the layout dialog without showing it. While pick is invalid the dialog is cancelled;
    // otherwise pick is the index to select in the box. The offered texts are kept, so an empty
    // list later shows that the dialog did not run.
    const TSeamGuard<TComboBoxChoiceRunner> choose(&SetComboBoxChoiceRunner, [&](TfrmcomboBoxChoice &aForm) {
        offered.clear();
        for (const TComboBoxChoiceOption &option : aForm.Options())
            offered.append(option.Text);
        EXPECT_EQ(aForm.DialogText(), QStringLiteral("Wybierz wzór wydruku"));
        if (!pick.isValid())
            return int(QDialog::Rejected);
        aForm.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(pick.toInt());
        return int(QDialog::Accepted);
    });
    const auto window = Open(*person);
    Select(*window, 0);

    // Four layouts: the clerk cancels, nothing prints; then takes the third.
    Button(*window, "tbtnCardPrint")->click();
    EXPECT_EQ(offered.size(), 4);
    EXPECT_TRUE(Printed.isEmpty());
    // The layouts are sets 302 to 305, so index 2 is set 304.
    pick = 2;
    Button(*window, "tbtnCardPrint")->click();
    ASSERT_EQ(Printed.size(), 1);
    EXPECT_EQ(Printed.first().ParameterId, QStringLiteral("304"));
    EXPECT_EQ(Printed.first().PrintOutId, QStringLiteral("103"));
    EXPECT_EQ(Printed.first().ParameterClass, QStringLiteral("TLPCPrintMIFARE3Parameters"));

    // One layout left: printed on it without asking (the person unchanged since the last print:
    // nothing written, no old id).
    for (const qint64 id : {303, 304, 305})
        Harness.Server().objects().remove(LpcClassPath, id);
    offered.clear();
    Printed.clear();
    Button(*window, "tbtnCardPrint")->click();
    EXPECT_TRUE(offered.isEmpty());
    ASSERT_EQ(Printed.size(), 1);
    EXPECT_EQ(Printed.first().ParameterId, QStringLiteral("302"));
    EXPECT_EQ(Printed.first().Params.mid(0, 5), (QStringList{"ShowBackPicture=False", "PrintBackPicture=False",
                                                             "ParameterId=302", "Id=101", "OldId=-1"}));
}

TEST_F(PersonCardsTab, AReductionWithARuleOffersTwoValidityEndsWithItsOwnPreselected)
{
    PutCardSetItem(117, QStringLiteral("2"));
    const auto prints = RecordPrints();
    QStringList shown;
    bool ranDialog = false;
    // Accepts the dialog with its own preselection and records each choice, a star marking the
    // checked one. The list is cleared first, so it describes the latest run only.
    const TSeamGuard<TCardValidToRunner> answer(&SetCardValidToRunner, [&](TfrmCardValidTo &aForm) {
        ranDialog = true;
        shown.clear();
        for (const QRadioButton *button : aForm.findChildren<QRadioButton *>()) {
            shown.append((button->isChecked() ? QStringLiteral("* ") : QStringLiteral("  ")) + button->text());
            // Each choice's text shows whole, within the dialog.
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            EXPECT_LE(button->geometry().right(), aForm.width());
        }
        return int(QDialog::Accepted);
    });

    // Without reductions: no question, the validity end stays.
    {
        std::unique_ptr<TPerson> person = Resident({{QString(), {}, {}, {}, {}, {}}});
        const auto window = Open(*person);
        Select(*window, 0);
        Button(*window, "tbtnCardPrint")->click();
        EXPECT_FALSE(ranDialog);
        ASSERT_EQ(Printed.size(), 1);
        // A date part of 0 means that no validity end was set.
        EXPECT_EQ(Printed.first().ValidTo.DatePart(), 0);
    }
    // Reduction 5 (the seniors') has a rule of its own in the demo's set 306 (60 months); reduction 1
    // has none.
    Printed.clear();
    // Two reductions but two choices, not three: the first is the end without reductions, the
    // second comes from reduction 5, and reduction 1 adds none as it has no rule.
    std::unique_ptr<TPerson> person = Resident({{QString(), {}, {}, {}, {}, {}}}, {1, 5});
    const auto window = Open(*person);
    Select(*window, 0);
    Button(*window, "tbtnCardPrint")->click();
    ASSERT_TRUE(ranDialog);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("  ")));
    EXPECT_TRUE(shown.at(0).endsWith(QStringLiteral(" - mieszkaniec bez przypisanych ulg")));
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("* ")));
    // The name is taken from the table, so the check does not depend on the wording of the demo
    // data. An empty name is ruled out first, since the comparison would then test only the fixed
    // text.
    const QString name =
        server::toText(Db().scalar(QStringLiteral("SELECT name FROM fare_price_reductions WHERE id = 5")));
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(shown.at(1).endsWith(QStringLiteral(" - mieszkaniec z ulgą ") + name)) << shown.at(1).toStdString();
    ASSERT_EQ(Printed.size(), 1);
    // Calendar months are added, not a number of days: 60 months from 15 March 2025 is 15 March
    // 2030.
    EXPECT_EQ(Printed.first().ValidTo.ToQDate(), QDate::currentDate().addMonths(60));
    // The chosen end was written with the person before the print: the assignment had its id.
    EXPECT_EQ(Printed.first().Params.value(4), QStringLiteral("OldId=%1").arg(Assignment(*window, 0).Id()));
}

TEST_F(PersonCardsTab, ThePreselectionFollowsTheEndWithoutReductions)
{
    // Builds choices that differ only in their ends, the first being the end without reductions;
    // the text and the last field stay empty.
    const auto items = [](std::initializer_list<double> aDays) {
        std::vector<TCardValidToItem> list;
        for (const double day : aDays)
            list.push_back({TDateTime(day), QString(), nullptr});
        return list;
    };
    // Normal end, then the reductions' ends: unlimited (0) or a day.
    EXPECT_EQ(PreselectedCardValidTo(items({100, 90, 120})), 2);
    EXPECT_EQ(PreselectedCardValidTo(items({100, 150, 90})), 1);
    // Both 150 and 120 lie beyond 100, and the choice falls on 120: the longest validity does not
    // win by itself.
    EXPECT_EQ(PreselectedCardValidTo(items({100, 150, 120})), 2);
    // An unlimited end is stored as 0 but does not count as the shortest: it is preferred to the
    // normal 100 and also to the 120 after it.
    EXPECT_EQ(PreselectedCardValidTo(items({100, 0, 120})), 1);
    EXPECT_EQ(PreselectedCardValidTo(items({100, 90, 0})), 2);
}

TEST_F(PersonCardsTab, CancellingTheValidityChoicePrintsNothing)
{
    PutCardSetItem(117, QStringLiteral("2"));
    const auto prints = RecordPrints();
    const TSeamGuard<TCardValidToRunner> cancel(&SetCardValidToRunner,
                                                [](TfrmCardValidTo &) { return int(QDialog::Rejected); });
    // Reduction 5 is needed here: without a reduction that has a rule the validity dialog would
    // not run, and there would be nothing to cancel.
    std::unique_ptr<TPerson> person = Resident({{QString(), {}, {}, {}, {}, {}}}, {5});
    const auto window = Open(*person);
    Select(*window, 0);
    Button(*window, "tbtnCardPrint")->click();
    EXPECT_TRUE(Printed.isEmpty());
}

TEST_F(PersonCardsTab, APrintThatCannotGoAheadChangesNothing)
{
    PutCardSetItem(117, QStringLiteral("2"));
    const auto prints = RecordPrints();
    int validityAsked = 0;
    const TSeamGuard<TCardValidToRunner> validity(&SetCardValidToRunner, [&](TfrmCardValidTo &) {
        ++validityAsked;
        return int(QDialog::Accepted);
    });
    QList<TCardPrintKind> checked;
    // The check refuses each print it is asked about and notes its kind, which shows both that it
    // was asked and how often.
    const TSeamGuard<TCardPrintCheck> refuse(&SetCardPrintCheck, [&](const TCardPrintRequest &aRequest) {
        checked.append(aRequest.Kind);
        return false;
    });
    // With reduction 5 the validity would be asked in a print that goes ahead, so a count of 0
    // below proves that the check comes before the question.
    std::unique_ptr<TPerson> person = Resident({{QString(), {}, {}, {}, {}, {}}}, {5});
    const auto generator = [this] {
        return Harness.Server().database().query(QStringLiteral("SELECT * FROM card_number_generator")).Rows;
    };
    const auto before = generator();
    const auto storedModified = [&person] {
        std::unique_ptr<TPerson> stored = Create<TPerson>();
        EXPECT_TRUE(stored->ReadFromDatabase(person->Id()));
        return stored->Modified().Value();
    };
    const double modifiedBefore = storedModified();
    const auto window = Open(*person);
    Select(*window, 0);
    // Cleared after opening, so that the journal holds only the requests caused by the click.
    Harness.ClearJournal();
    Button(*window, "tbtnCardPrint")->click();

    EXPECT_EQ(checked, QList<TCardPrintKind>{TCardPrintKind::Confirmation});
    EXPECT_TRUE(Printed.isEmpty());
    EXPECT_EQ(validityAsked, 0);
    // Read back from the server: the person as stored before, no mobile number drawn.
    EXPECT_TRUE(Requests(QStringLiteral("SetPerson")).isEmpty());
    EXPECT_EQ(ProcedureRequests(QStringLiteral("EmCard_MobileApp_GenerateMifareNumber")), 0);
    EXPECT_EQ(generator(), before);
    // The modification time would show even a save that wrote the same values again.
    EXPECT_EQ(storedModified(), modifiedBefore);
    std::unique_ptr<TPerson> stored = Create<TPerson>();
    ASSERT_TRUE(stored->ReadFromDatabase(person->Id()));
    ASSERT_EQ(stored->EmCardPassangerList()->Count(), 1);
    const auto *assignment = static_cast<TEmCardXPassanger *>(stored->EmCardPassangerList()->Items(0));
    EXPECT_TRUE(assignment->EMcard()->CardNumber().isEmpty());
    EXPECT_EQ(assignment->ValidToDate().Value(), 0);
}

// A card face its layout refuses is refused before the validity is asked or anything is written.
TEST_F(PersonCardsTab, ARefusedCardFaceChangesNothing)
{
    PutCardSetItem(117, QStringLiteral("0"));
    // One card-face layout: printed on it without a choice.
    for (const qint64 id : {303, 304, 305})
        Harness.Server().objects().remove(LpcClassPath, id);
    const auto prints = RecordPrints();
    int validityAsked = 0;
    const TSeamGuard<TCardValidToRunner> validity(&SetCardValidToRunner, [&](TfrmCardValidTo &) {
        ++validityAsked;
        return int(QDialog::Accepted);
    });
    // Each case breaks one condition. The first two leave the photograph out of the layout, so
    // that the bar code alone is at fault; the third has a proper bar code and lets the layout ask
    // for the photograph this resident lacks. The two bar code messages differ, as an empty code
    // and the mark "-" are told apart.
    const struct
    {
        const char *Case;
        bool Photograph;
        const char *BarCode;
        const char *Message;
    } cases[] = {{"no bar code", false, "", "Brak kodu kreskowego!"},
                 {"bar code \"-\"", false, "-", "Brak przypisanego kodu kreskowego !"},
                 {"no photograph", true, "293055012345", "Brak fotografii !"}};
    std::unique_ptr<TPerson> person = Resident({{QStringLiteral("3055012345"), {}, {}, {}, {}, {}}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        PutSetItem(302, 105, c.Photograph ? QStringLiteral("true") : QStringLiteral("false"));
        // A new window for each case; the bar code set in the editor below is meant to stay there
        // and never reach the server.
        const auto window = Open(*person);
        Select(*window, 0);
        // As the clerk changed it in the editor, not yet saved.
        Assignment(*window, 0).SetBarCode(QLatin1String(c.BarCode));
        Messages.Errors.clear();
        Harness.ClearJournal();
        Button(*window, "tbtnCardPrint")->click();
        // Checked with ASSERT because last() must not be called on an empty list.
        ASSERT_FALSE(Messages.Errors.isEmpty());
        EXPECT_TRUE(Messages.Errors.last().startsWith(QString::fromUtf8(c.Message)));
        EXPECT_TRUE(Printed.isEmpty());
        EXPECT_EQ(validityAsked, 0);
        EXPECT_TRUE(Requests(QStringLiteral("SetPerson")).isEmpty());
        std::unique_ptr<TPerson> stored = Create<TPerson>();
        ASSERT_TRUE(stored->ReadFromDatabase(person->Id()));
        const auto *assignment = static_cast<TEmCardXPassanger *>(stored->EmCardPassangerList()->Items(0));
        // The stored bar code is still the one Resident wrote, although the editor held another at
        // the time of the click.
        EXPECT_EQ(assignment->BarCode(), QStringLiteral("293055012345"));
        EXPECT_EQ(assignment->ValidToDate().Value(), 0);
        EXPECT_EQ(assignment->PrintDate().Value(), 0);
    }
}

// A new resident's card waiting for its automatic bar code ("-") is not refused before the first
// save: the save gives it the pool's code and the card goes to the print with it.
TEST_F(PersonCardsTab, ANewResidentsAutomaticBarCodeComesWithTheSaveBeforeThePrint)
{
    PutCardSetItem(117, QStringLiteral("0"));
    for (const qint64 id : {303, 304, 305})
        Harness.Server().objects().remove(LpcClassPath, id);
    PutSetItem(302, 105, QStringLiteral("false"));
    // The pool gets a single code with its description, so the code that the save hands out is
    // known in advance.
    server::putPoolBarcode(Harness.Server(), QStringLiteral("2900000000017"), QStringLiteral("KM 2900000000017"));
    const auto prints = RecordPrints();
    std::unique_ptr<TPerson> person =
        Person(TPerson::ptResident, QStringLiteral("Ewa"), QStringLiteral("Lis"), QStringLiteral("44051401359"));
    std::unique_ptr<TEmCardXPassanger> first = Create<TEmCardXPassanger>(static_cast<TDatabaseItem *>(person.get()));
    first->SetCreated(Date());
    first->SetValidToDate(TDateTime(Date().Value() + 365));
    // Sets the mark of a card that waits for a code from the pool. The person is not saved by the
    // test: the print has to do that.
    SetAutoBarCode(*first);
    first->EMcard()->SetCardNumber(QStringLiteral("3055012345"));
    first->EMcard()->SetCardType(2);
    person->EmCardPassangerList()->Add(std::move(first));
    const auto window = Open(*person);
    Select(*window, 0);
    Button(*window, "tbtnCardPrint")->click();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Printed.size(), 1);
    // The person had no id when the window opened, so a positive one shows that the print saved
    // it.
    EXPECT_GT(Frame(*window).Person()->Id(), 0);
    EXPECT_EQ(Assignment(*window, 0).BarCode(), QStringLiteral("2900000000017"));

    // Saved before with the mark (the pool was empty then): refused before anything is written.
    std::unique_ptr<TPerson> waiting = Resident({{QStringLiteral("3055012346"), {}, {}, {}, {}, {}}});
    // The mark is written straight into the table, because Resident derives a bar code from the
    // card number. The person is then read again to pick it up.
    Db().query(QStringLiteral("UPDATE em_card_x_passanger SET BarCode = '-', PrintDesc = '-' WHERE Driver_ID = ?1"),
               {qint64(waiting->Id())});
    // With the codes marked as used, a save would have none to give, so this card cannot be
    // completed the way the first one was.
    Db().query(QStringLiteral("UPDATE card_barcodes SET used = 1"));
    ASSERT_TRUE(waiting->ReadFromDatabase(waiting->Id()));
    Printed.clear();
    const auto again = Open(*waiting);
    Select(*again, 0);
    Button(*again, "tbtnCardPrint")->click();
    ASSERT_FALSE(Messages.Errors.isEmpty());
    EXPECT_TRUE(Messages.Errors.last().startsWith(QStringLiteral("Brak przypisanego kodu kreskowego !")));
    EXPECT_TRUE(Printed.isEmpty());
}

// Beside the street dictionary an address typed before it is no missing address: the print's save
// keeps it, whether or not set 560 requires the address.
TEST_F(PersonCardsTab, ACardPrintedBesideTheStreetDictionaryKeepsTheTypedAddress)
{
    PutCardSetItem(117, QStringLiteral("0"));
    for (const qint64 id : {303, 304, 305})
        Harness.Server().objects().remove(LpcClassPath, id);
    PutSetItem(302, 105, QStringLiteral("false"));
    const auto prints = RecordPrints();
    // Accepts the validity dialog should it be asked, so that the test does not wait for an
    // answer.
    const TSeamGuard<TCardValidToRunner> validity(&SetCardValidToRunner,
                                                  [](TfrmCardValidTo &) { return int(QDialog::Accepted); });
    const int krakow = PlaceId(QStringLiteral("Kraków"));
    for (const bool required : {false, true}) {
        SCOPED_TRACE(required ? "address required" : "address not required");
        PutRequired(false, required, true, true);
        // A card of its own each: card numbers are unique.
        const QString card = required ? QStringLiteral("3055012346") : QStringLiteral("3055012345");
        std::unique_ptr<TPerson> person = Resident({{card, {}, {}, {}, {}, {}}});
        // The address is added after the resident was created, then saved and read back, so the
        // editor opens with an address that the server already holds.
        person->SetPlace_ID(krakow);
        person->SetZipCode(QStringLiteral("30-001"));
        person->SetAddress(QStringLiteral("Rynek Główny 1/2"));
        ASSERT_TRUE(person->WriteToDatabase());
        ASSERT_TRUE(person->ReadFromDatabase(person->Id()));
        Printed.clear();
        Messages.Errors.clear();
        Harness.ClearJournal();
        const auto window = Open(*person);
        Select(*window, 0);
        Button(*window, "tbtnCardPrint")->click();
        EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Printed.size(), 1);
        EXPECT_FALSE(Requests(QStringLiteral("SetPerson")).isEmpty()) << "the person is saved before the print";
        // The address is checked in the editor's field and again in the stored person, since the
        // save could lose it in either place.
        EXPECT_EQ(NamedControl<QLineEdit>(*window, "edDriverAddress")->text(), QStringLiteral("Rynek Główny 1/2"));
        std::unique_ptr<TPerson> stored = Create<TPerson>();
        ASSERT_TRUE(stored->ReadFromDatabase(person->Id()));
        EXPECT_EQ(stored->Address(), QStringLiteral("Rynek Główny 1/2"));
        EXPECT_EQ(stored->ZipCode(), QStringLiteral("30-001"));
        EXPECT_EQ(stored->Place_ID(), krakow);
    }
}

TEST_F(PersonCardsTab, DuplicatingAnIssuedCardBlocksAndDisposesItAndAddsOneWithTheSameValidity)
{
    const TDateTime day = Date();
    const TDateTime validTo(day.Value() + 400);
    // The first row is a card handed over today, the second an assignment without a card, so one
    // window covers both the refusal and the duplicate.
    std::unique_ptr<TPerson> person =
        Resident({{QStringLiteral("3055012345"), day, day, {}, {}, validTo}, {QString(), {}, {}, {}, {}, {}}});
    const auto window = Open(*person);

    // The assignment without a card was never handed over.
    Select(*window, 1);
    Button(*window, "tbtnDuplicate")->click();
    // The whole list is compared, so a second warning would fail the test as well as a missing
    // one.
    EXPECT_EQ(Messages.Warnings, QStringList{"Utworzenie duplikatu możliwe tylko dla karty wydanej!"});
    EXPECT_EQ(Cards(*window).List()->topLevelItemCount(), 2);

    Select(*window, 0);
    Button(*window, "tbtnDuplicate")->click();
    QTreeWidget *list = Cards(*window).List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The old assignment keeps its place at index 0 and the duplicate is added at the end, as
    // index 2.
    const TEmCard &old = *Assignment(*window, 0).EMcard();
    // Only the days are compared, so a time of day in the stored moment does not matter.
    EXPECT_EQ(old.BlockedDate().DatePart(), day.DatePart());
    EXPECT_EQ(old.DisposalDate().DatePart(), day.DatePart());
    EXPECT_EQ(old.BlockedUser_ID(), CurrentUser()->Id());
    EXPECT_EQ(list->topLevelItem(0)->text(pccBlockedDate), PersonCardDateText(day));
    const TEmCardXPassanger &duplicate = Assignment(*window, 2);
    EXPECT_EQ(duplicate.ValidToDate(), validTo);
    EXPECT_EQ(duplicate.Driver_ID(), person->Id());
    // The demo's set 306 copies the description and the barcode, not the QR code.
    EXPECT_EQ(duplicate.PrintDesc(), QStringLiteral("KM 3055012345"));
    EXPECT_EQ(duplicate.BarCode(), QStringLiteral("293055012345"));
    EXPECT_TRUE(duplicate.QRCode().isEmpty());
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
    EXPECT_TRUE(Frame(*window).Person()->Changed());

    // Written with the person. Blocking and disposing of a card is the card desk's change: the
    // clerk who duplicates a card holds "Wykaz kart".
    server::grantPrivileges(Db(), Harness.UserId(), {server::CardsTag});
    ASSERT_TRUE(Frame(*window).Person()->WriteToDatabase());
    // Two assignments from the start and the duplicate make three. The query below then finds the
    // old card blocked and disposed of in the table, and exactly once.
    EXPECT_EQ(
        server::toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM em_card_x_passanger WHERE Driver_ID = ?1"),
                                    {qint64(person->Id())})),
        3);
    EXPECT_EQ(server::toInt64(Db().scalar(
                  QStringLiteral("SELECT COUNT(*) FROM em_cards WHERE CardNumber = '3055012345' AND BlockedDate IS NOT "
                                 "NULL AND DisposalDate IS NOT NULL"))),
              1);
}

TEST_F(PersonCardsTab, DeletingAnUnissuedAssignmentMarksItForThePersonsSave)
{
    std::unique_ptr<TPerson> person = Resident({{QString(), {}, {}, {}, {}, {}}});
    const auto window = Open(*person);
    Select(*window, 0);
    // The answer to the question is set before the click, as the question is asked and answered
    // within it.
    Messages.Answer = true;
    Button(*window, "tbtnCardDel")->click();
    EXPECT_EQ(Messages.Questions, QStringList{"Usunąć wpis?"});
    EXPECT_EQ(Cards(*window).List()->topLevelItemCount(), 0);
    // The row is gone, but the assignment stays in the person's list with its mark, as the save
    // needs it to delete the stored record.
    EXPECT_TRUE(Assignment(*window, 0).Deleted());
    ASSERT_TRUE(Frame(*window).Person()->WriteToDatabase());
    EXPECT_EQ(
        server::toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM em_card_x_passanger WHERE Driver_ID = ?1"),
                                    {qint64(person->Id())})),
        0);
}

TEST_F(PersonCardsTab, HandingOverThroughTheAssignmentEditorRecordsTheClerk)
{
    const TDateTime day = Date();
    // The print date is given because a card that was not printed cannot be handed over.
    std::unique_ptr<TPerson> person = Resident({{QStringLiteral("3055012345"), day, {}, {}, {}, {}}});
    // The assignment editor: records how it was opened and hands the card over (not saved by it:
    // the assignment is read again from the server, so the test saves as the editor would).
    QList<TVariantArray> opened;
    TScreenRegistry screens = Screens();
    screens.RegisterEditor(TEmCardXPassanger::StaticClass().ClassName(),
                           [&](TItemScreen, TDatabaseItem &aItem, int, int, const TVariantArray &AParams) {
                               opened.append(AParams);
                               auto &assignment = static_cast<TEmCardXPassanger &>(aItem);
                               assignment.SetDeliveryDate(Date());
                               return assignment.WriteToDatabase();
                           });
    const auto window = Open(*person);
    Select(*window, 0);
    ASSERT_TRUE(Button(*window, "tbtnCardDelivery")->isEnabled());
    Button(*window, "tbtnCardDelivery")->click();
    ASSERT_EQ(opened.size(), 1);
    // The count comes first, as the values are then read by position. The third one is not
    // checked.
    ASSERT_EQ(opened.first().size(), 4u);
    EXPECT_FALSE(opened.first().at(0).AsBoolean());
    EXPECT_TRUE(opened.first().at(1).AsBoolean());
    EXPECT_EQ(opened.first().at(3).AsInteger(), 2);
    const TEmCardXPassanger &assignment = Assignment(*window, 0);
    EXPECT_EQ(assignment.DeliveryDate().DatePart(), day.DatePart());
    // The test's editor sets nothing but the delivery date, so the clerk's id has to be recorded
    // outside it.
    EXPECT_EQ(assignment.UserDelivery_ID(), CurrentUser()->Id());
    EXPECT_EQ(Cards(*window).List()->topLevelItem(0)->text(pccDeliveryDate), PersonCardDateText(day));
    // Handed over: it may now be returned or blocked, no longer printed or deleted.
    EXPECT_TRUE(Button(*window, "tbtnCardReturn")->isEnabled());
    EXPECT_FALSE(Button(*window, "tbtnCardPrint")->isEnabled());
    EXPECT_FALSE(Button(*window, "tbtnCardDel")->isEnabled());
}

TEST_F(PersonCardsTab, APassengersEmCardsAreReadWhenTheirTabIsFirstShown)
{
    const TDateTime day = Date();
    std::unique_ptr<TPerson> passenger = Person(TPerson::ptPassenger);
    std::unique_ptr<TEmCardXPassanger> assignment =
        Create<TEmCardXPassanger>(static_cast<TDatabaseItem *>(passenger.get()));
    assignment->SetDeliveryDate(day);
    assignment->SetValidToDate(TDateTime(day.Value() + 30));
    assignment->EMcard()->SetCardNumber(QStringLiteral("3055099999"));
    assignment->EMcard()->SetCardType(2);
    passenger->EmCardPassangerList()->Add(std::move(assignment));
    ASSERT_TRUE(passenger->WriteToDatabase());
    const auto window = Open(*passenger);
    auto *list = NamedControl<QTreeWidget>(*window, "lvEmCards");
    // Nothing is listed while the tab has not been shown, although the passenger already has a
    // stored card.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    NamedControl<QTabWidget>(*window, "PageControl")->setCurrentWidget(NamedControl<QWidget>(*window, "tsEmCards"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("3055099999"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), PersonCardDateText(day));
    EXPECT_EQ(list->topLevelItem(0)->text(4), QString());
    // The cards are fetched by one request, sent for the tab that was shown; filling the list
    // twice would count 2.
    EXPECT_EQ(ProcedureRequests(QStringLiteral("SLS_EmCardXPassangerForDriver")), 1);
}

// Needs no server. Whether something is selected is asked through isValid, because toInt gives 0
// for an empty value and so could not tell it from an option with the value 0.
TEST(ComboBoxChoice, OptionsKeepTheirValuesAndTheFirstIsSelected)
{
    TfrmcomboBoxChoice form;
    EXPECT_FALSE(form.Selected().isValid());
    form.SetOptions({{QStringLiteral("A"), 303}, {QStringLiteral("B"), 305}});
    EXPECT_EQ(form.Selected().toInt(), 303);
    EXPECT_EQ(form.Options().size(), 2);
    EXPECT_EQ(form.Options().at(1).Object.toInt(), 305);
    // Setting an empty list also clears the earlier selection, so a form used again does not
    // return a value it no longer offers.
    form.SetOptions({});
    EXPECT_FALSE(form.Selected().isValid());
}

} // namespace
