// The card assignment editor headless, in its editor window, against the project's server with the
// demo installation (automatic barcodes on, a pool of codes, pick-up places, programmes): the
// automatic barcode and its manual override, one automatic barcode per person, the reader's
// answers for cards held, disposed of or this person's, a return that skips the holder check, the
// read-only window, the free-card pick list, and a saved automatic barcode read back as a code of
// the pool.
#include "cards/model/EMCardProgram.h"
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "cards/model/EmCardXPassangerCode.h"
#include "cards/widgets/DBClassesEmCardXPassangerHelper.h"
#include "cards/widgets/EmCardReaderChoiceFrame.h"
#include "cards/widgets/TEmCardXPassangerEditorFrame.h"
#include "core/app/Globals.h"
#include "core/app/ProgramSeams.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "core/users/UserSettings.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "tests/cards/readers/FakeWinSCard.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/models/DataSetModel.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using server::SqlValue;

// Drives the card assignment editor without a screen, each test against its own freshly seeded
// server data. A test makes a record with NewAssignment, puts it in a window with Open, feeds card
// numbers through Read and sets controls by object name. Frame->Validate then reports refusals as
// warnings in Messages, and GetValuesFromInterface moves the input into the record. Open must come
// before Read and Control, because both go through Frame, which points into the window opened
// last. The card fields stand for four situations: free, held by Other, held by Resident, and
// disposed of.
class AssignmentEditor : public TServerGlobalsFixture
{
protected:
    // The order matters: the demo data must be seeded before the person queries run, and the
    // persons must be known before cards are assigned to them. A card counts as held because of
    // its row in em_card_x_passanger; FreeCard gets none.
    AssignmentEditor()
    {
        RegisterCardClasses();
        RegisterPersonClasses();
        InstallServerSeams(FSeams, [] {});
        SeedDemo({server::ResidentsTag, server::CardsTag});
        SetCompanyCode(server::DemoAccount::CompanyCode);
        // Resident and Other are the lowest and highest id of the same person type, so they differ
        // only while the demo data has at least two such persons. With ids 3, 5 and 8 they would
        // be 3 and 8.
        Resident = Count("SELECT MIN(id) FROM persons WHERE person_type_id = 60");
        Other = Count("SELECT MAX(id) FROM persons WHERE person_type_id = 60");
        OtherName = Text("SELECT first_name || ' ' || last_name FROM persons WHERE id = ?1", {Other});
        FreeCard = StoreCard(QStringLiteral("4100000001"));
        HeldCard = StoreCard(QStringLiteral("4100000002"));
        Sql("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID) VALUES (?1, ?2)", {Other, HeldCard});
        OwnCard = StoreCard(QStringLiteral("4100000003"));
        Sql("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID) VALUES (?1, ?2)", {Resident, OwnCard});
        DisposedCard = StoreCard(QStringLiteral("4100000004"));
        Sql("UPDATE em_cards SET DisposalDate = '2024-05-01T00:00:00' WHERE ID = ?1", {DisposedCard});
        EnsureEMCardProgramList(DataModule.get());
    }
    // Pairs with EnsureEMCardProgramList in the constructor. It runs before the members are
    // destroyed, so the seams are still installed while the list is freed.
    ~AssignmentEditor() override { FreeEMCardProgramList(); }

    // Goes straight to the server's database, past the editor and its record classes, so a test
    // can prepare or check rows independently of the code it tests.
    void Sql(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        Harness.Server().database().query(aSql, aParams);
    }
    qint64 Count(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
    }
    QString Text(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        return server::toText(Harness.Server().database().scalar(aSql, aParams));
    }
    // Stores a card with no holder and no disposal date; the constructor adds those afterwards
    // where a case needs them. The card type 2 is the same one that Read reports.
    qint64 StoreCard(const QString &aNumber)
    {
        Sql("INSERT INTO em_cards (CardNumber, CardType, RegistrationDate) VALUES (?1, 2, '2024-02-01T00:00:00')",
            {aNumber});
        // The highest ID is the new card's as long as IDs grow and nothing else inserts a card
        // between the two statements.
        return Count("SELECT MAX(ID) FROM em_cards");
    }
    // Marks the codes as used instead of deleting them, so the pool keeps its rows but offers no
    // free code.
    void EmptyThePool() { Sql("UPDATE card_barcodes SET used = 1"); }
    void RequireQRCode()
    {
        // The stored parameters are loaded first and one flag is changed, so the save leaves the
        // other settings as they were. A failing ASSERT here leaves only this helper, not the
        // calling test.
        TLPCCityCardValidDateParameters parameters;
        LoadLPCParameters(parameters);
        parameters.SetQRCodeRequired(true);
        ASSERT_TRUE(SaveLPCParameter(parameters));
    }

    // Gives a new, unsaved assignment; 0 means Resident. The caller owns it and declares it before
    // the window, so the window over it is destroyed first.
    std::unique_ptr<TEmCardXPassanger> NewAssignment(qint64 aPerson = 0)
    {
        std::unique_ptr<TEmCardXPassanger> record = Create<TEmCardXPassanger>();
        record->SetDriver_ID(aPerson ? aPerson : Resident);
        return record;
    }
    // The editor window over aRecord as UserEdit builds it, with a scripted reader.
    std::unique_ptr<TfrmBaseEditor> Open(TEmCardXPassanger &aRecord, const TVariantArray &aParams)
    {
        auto window = std::make_unique<TfrmBaseEditor>();
        Frame = new TFrameEmCardXPassanger(nullptr, FakeWinSCard());
        Frame->SetdmMain(DataModule.get());
        window->SetFrame(Frame);
        // The first parameter is the read-only flag and is also passed on its own; an empty list
        // counts as editable. The third can carry the person's assignments and the fourth the
        // mode, as the tests below use them.
        window->Initialize(&aRecord, !aParams.empty() && aParams[0].AsBoolean(), aParams);
        return window;
    }
    template <class T> T *Control(const char *aName) const
    {
        // The lookup needs both the object name and the widget type to match. A miss is reported
        // with the name, but the test goes on and the null goes back to the caller.
        T *control = Frame->findChild<T *>(QLatin1String(aName));
        EXPECT_NE(control, nullptr) << aName;
        return control;
    }
    // A card laid on the reader, as its poll hands it on.
    void Read(const QString &aNumber)
    {
        int error = 0;
        // The reader hands on a number, not text, so aNumber must be plain digits and leading
        // zeros would be lost. The error code is dropped, since the tests judge the outcome by the
        // warnings and the shown card.
        Frame->ReaderFrame()->DoCardRecognized(aNumber.toLongLong(), 2, error);
    }
    QStringList TakeWarnings()
    {
        // Copies and then clears, so the next check sees only warnings raised since this call.
        const QStringList warnings = Messages.Warnings;
        Messages.Warnings.clear();
        return warnings;
    }

    qint64 Resident = 0;
    qint64 Other = 0;
    QString OtherName;
    qint64 FreeCard = 0;
    qint64 HeldCard = 0;
    qint64 OwnCard = 0;
    qint64 DisposedCard = 0;
    // Not owned here. It is valid only while the window from the last Open lives; in the loops
    // below it is stale between one pass and the next Open.
    TFrameEmCardXPassanger *Frame = nullptr;

private:
    // Destroyed after the destructor's body but before the base fixture, so the seams are released
    // while the base's server is still there.
    TSeamGuards FSeams;
};

TEST_F(AssignmentEditor, AnAutomaticBarcodeWithAnEmptyPoolCannotBeSavedATypedOneCan)
{
    // Must happen before the editor opens, because the label below shows the count found at
    // opening.
    EmptyThePool();
    std::unique_ptr<TEmCardXPassanger> record = NewAssignment();
    const auto window = Open(*record, {false, true});
    auto *manual = Control<QCheckBox>("cbNoAuto");
    auto *barCode = Control<QLineEdit>("edBarCode");
    auto *printDesc = Control<QLineEdit>("edPrintDesc");
    EXPECT_FALSE(manual->isHidden());
    EXPECT_FALSE(manual->isChecked());
    EXPECT_EQ(Control<QLabel>("labFreeBarCode")->text(), QStringLiteral("0 wolnych kodów"));
    // The marker takes the place of a code while the barcode is automatic, and the disabled field
    // keeps it from being edited.
    EXPECT_EQ(barCode->text(), QStringLiteral("(nadawany automatycznie)"));
    EXPECT_FALSE(barCode->isEnabled());
    EXPECT_FALSE(printDesc->isEnabled());
    // A card is read first so that the refusal below can only be about the empty pool, not about a
    // missing card.
    Read(QStringLiteral("4100000001"));
    ASSERT_EQ(Control<QLineEdit>("edEmCard_ID_number")->text(), QStringLiteral("4100000001"));

    EXPECT_FALSE(Frame->Validate());
    EXPECT_EQ(TakeWarnings(), QStringList{"Brak wolnych kodów kreskowych!\r\nWyłącz automatyczne nadawanie kodów "
                                          "kreskowych lub nadaj kod ręcznie."});

    // Switching to manual empties the field, otherwise the marker text could be saved as if it
    // were a barcode.
    manual->click();
    EXPECT_TRUE(barCode->isEnabled());
    EXPECT_TRUE(barCode->text().isEmpty());
    // The spaces around the code test the trimming: 15 characters are typed and the 13 digits
    // reach the record. The code need not come from the pool.
    barCode->setText(QStringLiteral(" 5901234123457 "));
    printDesc->setText(QStringLiteral("KM 000777"));
    ASSERT_TRUE(Frame->Validate());
    Frame->GetValuesFromInterface(record.get());
    EXPECT_EQ(record->BarCode(), QStringLiteral("5901234123457"));
    ASSERT_TRUE(record->WriteToDatabase());
    EXPECT_EQ(Text("SELECT BarCode FROM em_card_x_passanger WHERE ID = ?1", {record->Id()}),
              QStringLiteral("5901234123457"));
    // The number read was matched to the card already stored, so the assignment points to its row
    // instead of a newly registered card.
    EXPECT_EQ(Count("SELECT EmCard_ID FROM em_card_x_passanger WHERE ID = ?1", {record->Id()}), FreeCard);

    // Unticked again: the marker comes back.
    manual->click();
    EXPECT_EQ(barCode->text(), QStringLiteral("(nadawany automatycznie)"));
    EXPECT_FALSE(barCode->isEnabled());
}

TEST_F(AssignmentEditor, AnAutomaticBarcodeSavedThroughTheWindowComesBackAsACodeOfThePool)
{
    // Taken before the save, since saving uses this code up. The lowest id among the unused codes
    // is the one the server is expected to hand out.
    const QString firstFree = Text("SELECT barcode FROM card_barcodes WHERE used = 0 ORDER BY id LIMIT 1");
    const qint64 free = Create<TEmCardXPassangerCode>()->ReadFreeBarcodeCount();
    ASSERT_GT(free, 0);
    TScreenRegistry screens = Screens();
    RegisterEmCardXPassangerScreens(screens);
    std::unique_ptr<TEmCardXPassanger> record = NewAssignment();
    // The callback acts as the user inside the modal window that UserInsert opens, so it must be
    // in place before that call. It sets Frame itself because Open is not used here, and closes
    // the window with mrOk to trigger the save.
    TOnModal<TfrmBaseEditor> save([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Dodanie..."));
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Karta"));
        Frame = dynamic_cast<TFrameEmCardXPassanger *>(aWindow.Frame());
        ASSERT_NE(Frame, nullptr);
        EXPECT_EQ(Control<QLabel>("labFreeBarCode")->text(), QStringLiteral("%1 wolnych kodów").arg(free));
        // The validity the card office gives a new card, offered but not ticked.
        auto *validTo = Control<TDateTimePicker>("edValidToDate");
        EXPECT_FALSE(validTo->Checked());
        // Only the date parts are compared, so the time of day does not matter. Opened on 10 March
        // 2025, the picker would offer 10 March 2027.
        EXPECT_EQ(validTo->DateTime().DatePart(), TDateTime::FromQDate(QDate::currentDate().addMonths(24)).DatePart());
        Read(QStringLiteral("4100000001"));
        auto *programs = Control<QComboBox>("cbEMCardProgram");
        EXPECT_EQ(programs->itemText(0), QStringLiteral("_brak"));
        programs->setCurrentIndex(programs->findText(QStringLiteral("Karta Seniora")));
        auto *places = Control<QComboBox>("cbCompanyAddress");
        EXPECT_EQ(places->itemText(0), QStringLiteral("_wybierz miejsce odbioru karty"));
        ASSERT_GT(places->count(), 1);
        // Entry 0 is the prompt and stands for no place; entry 1 is the first real one, which is
        // why the saved address id must be above 0.
        places->setCurrentIndex(1);
        aWindow.SetModalResult(mrOk);
    });
    EXPECT_TRUE(record->UserInsert({false, true, Variant(), Variant()}, -1, -1));
    // Without this check a UserInsert that returned true without showing a window would skip the
    // callback's checks unnoticed.
    ASSERT_TRUE(save.Ran);
    ASSERT_GT(record->Id(), 0);
    EXPECT_TRUE(TakeWarnings().isEmpty());

    // A new object is filled from the database, so the checks see what was stored and not values
    // left in the edited record.
    std::unique_ptr<TEmCardXPassanger> read = Create<TEmCardXPassanger>();
    ASSERT_TRUE(read->ReadFromDatabase(record->Id()));
    // The window never showed a real code; it was assigned during the save. Code and print
    // description must come from the same pool row, and the pool shrinks by exactly one, say from
    // 50 to 49.
    EXPECT_EQ(read->BarCode(), firstFree);
    EXPECT_EQ(read->PrintDesc(), Text("SELECT print_desc FROM card_barcodes WHERE barcode = ?1", {firstFree}));
    EXPECT_EQ(read->EMcard()->Id(), FreeCard);
    EXPECT_EQ(read->EMCardProgram_Id(), 2);
    EXPECT_GT(read->CompanyAddress_ID(), 0);
    EXPECT_EQ(Create<TEmCardXPassangerCode>()->ReadFreeBarcodeCount(), free - 1);
}

TEST_F(AssignmentEditor, ASecondAutomaticBarcodeInThePersonsListIsRefused)
{
    TDatabaseItemList assignments;
    // The list takes over the records, and Add returns the index by which each is fetched back.
    // The plain pointers stay usable as long as the list lives, so it is declared before the
    // window.
    auto *waiting = static_cast<TEmCardXPassanger *>(assignments.Items(assignments.Add(NewAssignment())));
    SetAutoBarCode(*waiting);
    auto *edited = static_cast<TEmCardXPassanger *>(assignments.Items(assignments.Add(NewAssignment())));
    // The list goes in as the third parameter. It holds the edited record too, which must not be
    // counted against itself; the last Validate below would fail if it were.
    const auto window = Open(*edited, {false, false, static_cast<TObject *>(&assignments)});
    Read(QStringLiteral("4100000001"));
    EXPECT_FALSE(Frame->Validate());
    EXPECT_EQ(TakeWarnings(),
              QStringList{"Nie można zapisać więcej niż jednej karty z kodem kreskowym nadawanym automatycznie."});

    // A typed barcode is no second one; nor is a waiting one marked deleted.
    Control<QCheckBox>("cbNoAuto")->click();
    Control<QLineEdit>("edBarCode")->setText(QStringLiteral("5901234123457"));
    EXPECT_TRUE(Frame->Validate());
    Control<QCheckBox>("cbNoAuto")->click();
    // With the edited card automatic again, the deleted flag on the waiting one is now the only
    // reason the check passes.
    waiting->SetDeleted(true);
    EXPECT_TRUE(Frame->Validate());
    EXPECT_TRUE(TakeWarnings().isEmpty());
    // Until this call the choice exists only in the controls; here the record itself is marked as
    // automatic.
    Frame->GetValuesFromInterface(edited);
    EXPECT_TRUE(IsAutoBarCode(*edited));
}

TEST_F(AssignmentEditor, EachAnswerOfTheServerToACardReadOnTheReader)
{
    const struct
    {
        const char *What;
        const char *Number;
        QString Warning; // empty: the card is taken
    } cases[] = {
        {"a free card", "4100000001", QString()},
        {"a card nobody knows: registered with the save", "4100000099", QString()},
        {"another person's card", "4100000002", QStringLiteral("Karta przypisana do osoby: ") + OtherName},
        {"a disposed card", "4100000004", QStringLiteral("Karta zlikwidowana")},
        {"this person's card", "4100000003", QStringLiteral("Karta jest już przypisana do tej osoby.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TEmCardXPassanger> record = NewAssignment();
        const auto window = Open(*record, {false, false});
        // A free card goes in first, so a refused second card has something to leave untouched.
        // For the first case this means reading the same card twice, which must raise no warning.
        Read(QStringLiteral("4100000001"));
        Read(QLatin1String(c.Number));
        const QString shown = Control<QLineEdit>("edEmCard_ID_number")->text();
        if (c.Warning.isEmpty()) {
            EXPECT_TRUE(TakeWarnings().isEmpty());
            EXPECT_EQ(shown, QLatin1String(c.Number));
            EXPECT_FALSE(Control<QLabel>("lCardType")->text().isEmpty());
        } else {
            // Compares the whole list, so one refused card must give exactly one warning.
            EXPECT_EQ(TakeWarnings(), QStringList{c.Warning});
            EXPECT_EQ(shown, QStringLiteral("4100000001")) << "the card shown before stays";
        }
    }

    // A card nobody knows is registered now by the current user for the owner company.
    std::unique_ptr<TEmCardXPassanger> record = NewAssignment();
    const auto window = Open(*record, {false, false});
    Read(QStringLiteral("4100000099"));
    // Id 0 shows that the card exists only in memory so far; reading it does not insert a row.
    EXPECT_EQ(Frame->EmCard().Id(), 0);
    EXPECT_GT(Frame->EmCard().RegistrationDate().Value(), 0);
    EXPECT_EQ(Frame->EmCard().Company_ID(), OwnerCompanyID());
    // The same card read again does nothing; after the editor is cleared it is read again.
    Control<QLineEdit>("edEmCard_ID_number")->clear();
    Read(QStringLiteral("4100000099"));
    EXPECT_TRUE(Control<QLineEdit>("edEmCard_ID_number")->text().isEmpty());
    // Preparing the interface again drops the remembered number, so the same card is accepted as
    // if read for the first time.
    Frame->PrepareInterface(record.get(), false, {false, false});
    Read(QStringLiteral("4100000099"));
    EXPECT_EQ(Control<QLineEdit>("edEmCard_ID_number")->text(), QStringLiteral("4100000099"));
}

TEST_F(AssignmentEditor, AReturnDatedTodayOrEarlierSkipsTheCheckThatAnotherPersonHoldsTheCard)
{
    // The record carries the card another person holds (it came with the person's list).
    std::unique_ptr<TEmCardXPassanger> record = NewAssignment();
    // The card is loaded straight into the record, because reading it on the reader would be
    // refused at once and Validate would have nothing to check.
    ASSERT_TRUE(record->EMcard()->ReadFromDatabase(static_cast<int>(HeldCard)));
    const struct
    {
        const char *What;
        std::optional<int> ReturnedInDays;
        bool Valid;
    } cases[] = {
        {"no return", std::nullopt, false},
        {"returned tomorrow", 1, false},
        {"returned today", 0, true},
        {"returned a week ago", -7, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // The same record serves each case. GetValuesFromInterface is never called, so a return
        // date entered in one case cannot leak into the next.
        const auto window = Open(*record, {false, false});
        auto *returned = Control<TDateTimePicker>("edReturnDate");
        EXPECT_EQ(Control<QLineEdit>("edEmCard_ID_number")->text(), QStringLiteral("4100000002"));
        // Tests whether a value is present, not whether it is nonzero: 0 still ticks the picker
        // and enters today, while nullopt leaves it unticked.
        if (c.ReturnedInDays) {
            returned->SetChecked(true);
            returned->SetDateTime(Date() + *c.ReturnedInDays);
        }
        EXPECT_EQ(Frame->Validate(), c.Valid);
        // Today is the boundary. A return dated today or a week ago frees the card, while one
        // dated tomorrow still leaves it with the other person, whose name is in the warning.
        EXPECT_EQ(TakeWarnings(), c.Valid ? QStringList() : QStringList{"Karta przypisana do osoby: " + OtherName});
    }
}

TEST_F(AssignmentEditor, AReadOnlyCallLeavesEveryInputDisabledAndReadsNoCard)
{
    RequireQRCode();
    std::unique_ptr<TEmCardXPassanger> saved = NewAssignment();
    ASSERT_TRUE(saved->EMcard()->ReadFromDatabase(static_cast<int>(OwnCard)));
    // Takes the ID of the row the constructor stored for OwnCard, so the editor treats this record
    // as a saved assignment. The second record, fresh, covers the unsaved case.
    saved->SetId(static_cast<int>(Count("SELECT MAX(ID) FROM em_card_x_passanger WHERE EmCard_ID = ?1", {OwnCard})));
    saved->SetDeliveryDate(TDateTime::EncodeDate(2025, 3, 1));
    saved->SetUserDelivery_ID(static_cast<int>(Harness.UserId()));
    saved->SetBarCode(QStringLiteral("5901234123457"));
    saved->SetPrintDesc(QStringLiteral("KM 1"));
    std::unique_ptr<TEmCardXPassanger> fresh = NewAssignment();
    for (TEmCardXPassanger *record : {saved.get(), fresh.get()}) {
        SCOPED_TRACE(record->Id());
        const auto window = Open(*record, {true, false});
        int inputs = 0;
        for (QWidget *control : Frame->findChildren<QWidget *>()) {
            // Skips widgets that live in a window of their own and those of the reader frame,
            // which is checked separately below.
            if (control->window() != window.get() || Frame->ReaderFrame()->isAncestorOf(control))
                continue;
            // The card number is the exception: it is locked by being read-only, not by being
            // disabled.
            if (qobject_cast<QLineEdit *>(control) && control->objectName() == "edEmCard_ID_number") {
                EXPECT_TRUE(static_cast<QLineEdit *>(control)->isReadOnly());
                continue;
            }
            if (qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control) ||
                qobject_cast<QCheckBox *>(control) || qobject_cast<QToolButton *>(control) ||
                qobject_cast<TDateTimePicker *>(control)) {
                ++inputs;
                // An input may be enabled if it is hidden. Visibility is asked relative to Frame
                // because the window itself is never shown.
                EXPECT_FALSE(control->isEnabled() && control->isVisibleTo(Frame))
                    << control->objectName().toStdString();
            }
        }
        // Keeps the loop from passing by finding nothing, for example after a widget class
        // changed.
        EXPECT_GE(inputs, 14);
        EXPECT_FALSE(Frame->ReaderFrame()->OnCardRecognized());
        EXPECT_TRUE(Frame->ReaderFrame()->DisableCardRecognization());
        // Read calls the reader frame directly, without waiting for its poll, so this shows that
        // even a recognized card does not reach the field.
        Read(QStringLiteral("4100000001"));
        EXPECT_NE(Control<QLineEdit>("edEmCard_ID_number")->text(), QStringLiteral("4100000001"));
    }
    EXPECT_TRUE(TakeWarnings().isEmpty());
}

TEST_F(AssignmentEditor, ARequiredQRCodeIsMarkedAndRefusedWhenEmpty)
{
    RequireQRCode();
    std::unique_ptr<TEmCardXPassanger> record = NewAssignment();
    const auto window = Open(*record, {false, false});
    Read(QStringLiteral("4100000001"));
    EXPECT_FALSE(Frame->Validate());
    // A missing QR code is marked at its field; the next successful Validate must remove the mark
    // again.
    EXPECT_TRUE(Frame->Errors().GetFrameVisible(Control<QLineEdit>("edQRCode")));
    Control<QLineEdit>("edQRCode")->setText(QStringLiteral("QR-4100000001"));
    EXPECT_TRUE(Frame->Validate());
    EXPECT_FALSE(Frame->Errors().GetFrameVisible(Control<QLineEdit>("edQRCode")));
    // The pick-up place last chosen is offered; the empty first entry gives none, and that is remembered.
    auto *places = Control<QComboBox>("cbCompanyAddress");
    ASSERT_GT(places->count(), 1);
    const int place = places->itemData(1).toInt();
    // Stored before the interface is prepared again, since that is when the remembered place is
    // looked up and selected.
    WriteDefaultCardAddress(place);
    Frame->PrepareInterface(record.get(), false, {false, false});
    EXPECT_EQ(places->currentData().toInt(), place);
    places->setCurrentIndex(0);
    // Typed again because PrepareInterface refilled the fields from the record, which has no QR
    // code yet: Validate only checks and does not write to it.
    Control<QLineEdit>("edQRCode")->setText(QStringLiteral("QR-4100000001"));
    Frame->GetValuesFromInterface(record.get());
    EXPECT_EQ(record->QRCode(), QStringLiteral("QR-4100000001"));
    EXPECT_EQ(record->CompanyAddress_ID(), 0);
    EXPECT_EQ(ReadDefaultCardAddress(), 0);
}

TEST_F(AssignmentEditor, EachModeOpensItsOwnPartOfASavedAssignment)
{
    std::unique_ptr<TEmCardXPassanger> saved = NewAssignment();
    ASSERT_TRUE(saved->EMcard()->ReadFromDatabase(static_cast<int>(OwnCard)));
    saved->SetId(static_cast<int>(Count("SELECT MAX(ID) FROM em_card_x_passanger WHERE EmCard_ID = ?1", {OwnCard})));
    // Each row lists which groups a mode leaves enabled. Mode 2, for instance, opens only the
    // delivery and ticks its date, while mode 5 opens card, validity and delivery and ticks
    // nothing.
    const struct
    {
        int Mode;
        bool Card, Validity, Delivery, Return, Block;
        const char *Ticked; // the picker the mode ticks, or none
    } cases[] = {
        {1, true, true, false, false, false, nullptr},         {2, false, false, true, false, false, "edDeliveryDate"},
        {3, false, false, false, true, false, "edReturnDate"}, {4, false, false, false, false, true, "edBlockDate"},
        {5, true, true, true, false, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        // The empty third parameter means that no list of the person's cards is passed; it is
        // needed to bring the mode to the fourth place.
        const auto window = Open(*saved, {false, false, Variant(), c.Mode});
        EXPECT_EQ(Control<QToolButton>("bitbtnChoiceEmCard")->isEnabled(), c.Card);
        EXPECT_EQ(Frame->ReaderFrame()->DisableCardRecognization(), !c.Card);
        EXPECT_EQ(Control<TDateTimePicker>("edValidToDate")->isEnabled(), c.Validity);
        EXPECT_EQ(Control<TDateTimePicker>("edDeliveryDate")->isEnabled(), c.Delivery);
        EXPECT_EQ(Control<TDateTimePicker>("edReturnDate")->isEnabled(), c.Return);
        EXPECT_EQ(Control<TDateTimePicker>("edBlockDate")->isEnabled(), c.Block);
        // With no picker named, the comparison is skipped and all three must be unticked. In mode
        // 3 only edReturnDate may be ticked.
        for (const char *picker : {"edDeliveryDate", "edReturnDate", "edBlockDate"})
            EXPECT_EQ(Control<TDateTimePicker>(picker)->Checked(), c.Ticked && QLatin1String(c.Ticked) == picker)
                << picker;
        // Barcodes come from the pool here: never typed into a saved assignment.
        EXPECT_FALSE(Control<QLineEdit>("edBarCode")->isEnabled());
        EXPECT_TRUE(Control<QCheckBox>("cbNoAuto")->isHidden());
    }

    // Delivered now by the current user; a return kept as it was stays with the user who made it.
    saved->SetReturnDate(TDateTime::EncodeDate(2025, 2, 1));
    // An id to recognize afterwards: if the editor stamped the current user on an unchanged
    // return, 77 would be lost.
    saved->SetUserReturn_ID(77);
    const auto window = Open(*saved, {false, false, Variant(), 2});
    Frame->GetValuesFromInterface(saved.get());
    // Only the day is compared, because the delivery time is taken from the clock.
    EXPECT_EQ(saved->DeliveryDate().DatePart(), Date().DatePart());
    EXPECT_EQ(saved->UserDelivery_ID(), Harness.UserId());
    EXPECT_EQ(saved->ReturnDate(), TDateTime::EncodeDate(2025, 2, 1));
    EXPECT_EQ(saved->UserReturn_ID(), 77);
}

TEST_F(AssignmentEditor, ANewAssignmentWithItsOwnBarcodeKeepsIt)
{
    std::unique_ptr<TEmCardXPassanger> record = NewAssignment();
    record->SetBarCode(QStringLiteral("5901234123457"));
    record->SetPrintDesc(QStringLiteral("KM 000777"));
    const auto window = Open(*record, {false, false});
    auto *manual = Control<QCheckBox>("cbNoAuto");
    // The record already brings a code, so there is nothing to choose: the box is ticked but
    // hidden, and so is the count of free codes.
    EXPECT_TRUE(manual->isHidden());
    EXPECT_TRUE(manual->isChecked());
    EXPECT_TRUE(Control<QLabel>("labFreeBarCode")->isHidden());
    EXPECT_EQ(Control<QLineEdit>("edBarCode")->text(), QStringLiteral("5901234123457"));
    Read(QStringLiteral("4100000001"));
    ASSERT_TRUE(Frame->Validate());
    Frame->GetValuesFromInterface(record.get());
    EXPECT_EQ(record->BarCode(), QStringLiteral("5901234123457"));
    EXPECT_EQ(record->PrintDesc(), QStringLiteral("KM 000777"));
}

TEST_F(AssignmentEditor, TheFreeCardListDoesNotOpenWhileTheReaderReadsACard)
{
    std::unique_ptr<TEmCardXPassanger> record = NewAssignment();
    const auto window = Open(*record, {false, false});
    // A reference to the state shared with the frame's scripted reader, so changes made here take
    // effect although the frame already exists.
    TFakeWinSCardState &reader = FakeWinSCardState();
    reader.Readers = {"Reader 0"};
    reader.Atr = QByteArray::fromHex("3B8F8001804F0CA0000003060300020000000069");
    reader.Answer = QByteArray::fromHex("04A1B2C39000");
    Frame->PrepareInterface(record.get(), false, {false, false});
    int lists = 0;
    // Replaces the real list window for as long as the guard lives. It counts the openings and
    // returns Rejected, so no card is picked.
    const TSeamGuard<TChoiceGridRunner> count(&SetChoiceGridRunner, [&](TfrmChoiceGrid &) {
        ++lists;
        return int(QDialog::Rejected);
    });
    // The "..." button pressed while the card is being read: refused, the read goes on.
    const TOnCardRecognized editor = Frame->ReaderFrame()->OnCardRecognized();
    bool reading = false;
    Frame->ReaderFrame()->SetOnCardRecognized([&](qint64 aCardID, int aCardType, int &aError) {
        // Recorded inside the handler to prove that the click really falls within a read;
        // otherwise a count of zero lists would say little.
        reading = Frame->ReaderFrame()->InReadingMifare();
        Control<QToolButton>("bitbtnChoiceEmCard")->click();
        editor(aCardID, aCardType, aError);
    });
    // Runs the poll step directly instead of waiting for the timer, so the whole read is finished
    // when the call returns.
    Frame->ReaderFrame()->tmrGetCardNumberTimer();
    EXPECT_TRUE(reading);
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(Control<QLineEdit>("edEmCard_ID_number")->text(), QStringLiteral("3283263748"));
    // The read over, the list opens.
    Control<QToolButton>("bitbtnChoiceEmCard")->click();
    EXPECT_EQ(lists, 1);
}

TEST_F(AssignmentEditor, AFreeCardIsPickedFromTheList)
{
    std::unique_ptr<TEmCardXPassanger> record = NewAssignment();
    const auto window = Open(*record, {false, false});
    int rows = 0;
    // Plays the user in the list: searches for the free card and accepts only if exactly one row
    // is left, so the choice is unambiguous. Any other count cancels and fails the check on rows.
    const TSeamGuard<TChoiceGridRunner> pick(&SetChoiceGridRunner, [&](TfrmChoiceGrid &aForm) {
        EXPECT_EQ(aForm.windowTitle(), QStringLiteral("Wybierz kartę..."));
        EXPECT_TRUE(Frame->ReaderFrame()->DisableCardRecognization()) << "no reading while the list is open";
        aForm.GridWithSearch()->SetSearchText(QStringLiteral("4100000001"));
        aForm.GridWithSearch()->SearchButton()->click();
        rows = aForm.GridWithSearch()->Model().rowCount();
        return rows == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    Control<QToolButton>("bitbtnChoiceEmCard")->click();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Control<QLineEdit>("edEmCard_ID_number")->text(), QStringLiteral("4100000001"));
    EXPECT_EQ(Frame->EmCard().Id(), FreeCard);
    // Reading was switched off while the list was open and must be on again after it closes, or
    // the editor would ignore later cards.
    EXPECT_FALSE(Frame->ReaderFrame()->DisableCardRecognization());
    EXPECT_TRUE(TakeWarnings().isEmpty());
}

} // namespace
