// The ride designation editor against the project's server: the windows opened through the
// registry (a city designation refused, the preview copy stored under a free tag and deleted after
// OK and after Cancel), the tariff layout, the version dates, the only version, HasCode, the tag
// checks, the school buttons and the company chosen from the "Company" pick list.
#include "territory/widgets/calendar/RideDesignationEditorFrame.h"

#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "platform/strings/StringList.h"
#include "server/methods/Privileges.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/model/CalendarDates.h"
#include "territory/widgets/calendar/CalendarFrame.h"
#include "territory/widgets/calendar/DBClassesCalendarAndSymbolHelper.h"
#include "territory/widgets/calendar/RideDesignationPeriodCalendarEditor.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Exercises the ride designation editor in two ways: some tests fill the fixture's own Frame and
// read its widgets, others call UserEdit, UserInsert or UserCopy and act inside the modal window
// through a TOnModal handler. The designations are cloned from demo rows or built in memory with
// chosen version dates. PrepareInterface loads a designation into the widgets, Validate checks
// them and GetValuesFromInterface writes them back, and PrepareInterface runs again for each new
// case on the shared Frame. Messages supplies the answers to questions and collects what was
// shown, so an answer is set before the step that asks.
class DesignationEditor : public TServerGlobalsFixture
{
protected:
    DesignationEditor()
    {
        RegisterCalendarAndSymbolClasses();
        SeedDemo({server::SettingsTag});
        TScreenRegistry screens = Screens();
        RegisterCalendarAndSymbolEditors(screens);
        // Set once for the tests that use Frame directly; the windows and any further frame need a
        // data module of their own.
        Frame.SetdmMain(DataModule.get());
    }

    // A demo designation read whole.
    std::unique_ptr<TRideDesignation> Demo(const QString &aTag)
    {
        // The caller gives just a tag, so the lists of types 1 to 3 are read in turn and the first
        // match wins.
        for (int type = 1; type <= 3; ++type) {
            TStringList list(true);
            EXPECT_TRUE(TRideDesignation::ReadListFromDatabase(type, list, DataModule.get()));
            for (int i = 0; i < list.Count(); ++i) {
                const auto *listed = dynamic_cast<TRideDesignation *>(list.Objects(i));
                if (!listed || listed->DesignationTag() != aTag)
                    continue;
                // The list lives for one pass of the loop, so the match is cloned to outlast it.
                std::unique_ptr<TDatabaseItem> clone = listed->Clone();
                // Clone returns the base type. The cast is valid because the dynamic_cast above
                // has proved the type, and release hands the ownership over without a gap.
                std::unique_ptr<TRideDesignation> designation(static_cast<TRideDesignation *>(clone.release()));
                // The clone needs the data module before ReadSubItems can fetch its versions and
                // periods.
                designation->SetdmMain(DataModule.get());
                EXPECT_TRUE(designation->ReadSubItems());
                return designation;
            }
        }
        ADD_FAILURE() << "no designation " << aTag.toStdString();
        // An empty designation instead of null lets the caller go on after the recorded failure
        // without dereferencing null.
        return Create<TRideDesignation>();
    }

    std::unique_ptr<TRideDesignation> WithVersions(int aType, std::initializer_list<QDate> aDates)
    {
        auto designation = Create<TRideDesignation>();
        designation->SetdmMain(DataModule.get());
        designation->SetDesignationType(aType);
        // Ids from 100 upwards make the versions look stored. That tells them from one added in
        // the editor, which gets an id below 0. Items keep the order of the dates given, so
        // Items(0) is the first date.
        int id = 100;
        for (const QDate &date : aDates) {
            auto code = Create<TRideDesignationCode>();
            code->SetId(id++);
            code->SetValidFrom(TDateTime::FromQDate(date));
            designation->Codes()->Add(std::move(code));
        }
        return designation;
    }

    qint64 Count(const QString &aSql, const QList<server::SqlValue> &aArgs = {})
    {
        return server::toInt64(Harness.Server().database().scalar(aSql, aArgs));
    }

    // Searches the fixture's Frame only. A window opened by a designation holds a frame of its
    // own, so those tests search from the window.
    template <class T> T *Child(const char *aName) { return Frame.findChild<T *>(QLatin1String(aName)); }

    TframeRideDesignation Frame;
};

TEST_F(DesignationEditor, ACityDesignationOpensNoWindow)
{
    auto designation = Demo(QStringLiteral("D"));
    designation->SetCity(true);
    // Cancels a window that should not appear, so that a failure shows in Ran and does not block
    // the run.
    TOnModal<TfrmBaseEditor> never([](TfrmBaseEditor &aWindow) { aWindow.SetModalResult(mrCancel); });
    EXPECT_FALSE(designation->UserEdit({}, -1, -1));
    EXPECT_FALSE(never.Ran);
    EXPECT_EQ(Messages.Information, QStringList{TframeRideDesignation::ReadOnlyMessage});
}

TEST_F(DesignationEditor, ATariffShowsOnlyItsNameAndStoresItAsTheShortName)
{
    auto designation = Demo(QStringLiteral("T"));
    Frame.PrepareInterface(designation.get(), false, {});
    // Frame itself is not shown, so isVisible would be false for every child. isVisibleTo asks
    // whether the child would show if Frame did.
    for (const char *name : {"edTag", "edShortName", "edCompany", "btnChoiceCompany"})
        EXPECT_FALSE(Child<QWidget>(name)->isVisibleTo(&Frame)) << name;
    EXPECT_FALSE(Child<QWidget>("Button1")->isVisibleTo(&Frame));
    // The column headings have no object names to look up here, so the texts of all labels are
    // gathered. A tariff must use the "ważne" wording in place of "kursuje".
    QStringList headers;
    for (const QLabel *label : Frame.findChildren<QLabel *>())
        headers << label->text();
    EXPECT_TRUE(headers.contains(QStringLiteral("ważne")));
    EXPECT_TRUE(headers.contains(QStringLiteral("nieważne")));
    EXPECT_FALSE(headers.contains(QStringLiteral("kursuje")));

    // Only the name is checked: an empty name fails, any tag passes.
    Child<QPlainTextEdit>("edLongName")->setPlainText(QString());
    EXPECT_FALSE(Frame.Validate());
    EXPECT_TRUE(Frame.Errors().GetFrameVisible(Child<QPlainTextEdit>("edLongName")));
    EXPECT_FALSE(Frame.Errors().GetFrameVisible(Child<QLineEdit>("edTag")));
    Child<QPlainTextEdit>("edLongName")->setPlainText(QStringLiteral("Taryfa nowa"));
    EXPECT_TRUE(Frame.Validate());
    Frame.GetValuesFromInterface(designation.get());
    // A tariff has no visible short name field, so the long name fills both names while the tag
    // stays as it was.
    EXPECT_EQ(designation->ShortName(), QStringLiteral("Taryfa nowa"));
    EXPECT_EQ(designation->DesignationTag(), QStringLiteral("T"));
}

TEST_F(DesignationEditor, VersionsTakeDatesBetweenTheirNeighbours)
{
    // Last is the day before the version of 1 March begins: 28 February in 2025, 29 February in
    // the leap year 2024.
    struct TCase
    {
        int Year;
        QDate Last;
    };
    for (const TCase &c : {TCase{2025, QDate(2025, 2, 28)}, TCase{2024, QDate(2024, 2, 29)}}) {
        auto designation = WithVersions(1, {QDate(c.Year, 1, 1), QDate(c.Year, 3, 1)});
        Frame.PrepareInterface(designation.get(), false, {});
        auto *versions = Child<QComboBox>("cbValidFrom");
        ASSERT_EQ(versions->count(), 2);
        EXPECT_EQ(versions->itemText(0), QStringLiteral("01.03.%1").arg(c.Year)); // newest first
        // The newest version is selected first and has no successor, hence no end date.
        EXPECT_EQ(Child<QLabel>("lbValidTo")->text(), QStringLiteral("bezterminowo"));
        versions->setCurrentIndex(1);
        // A version ends the day before the next one starts. The replace affects the 2024 case
        // alone, turning 28.02.2024 into 29.02.2024.
        EXPECT_EQ(
            Child<QLabel>("lbValidTo")->text(),
            QStringLiteral("28.02.%1").arg(c.Year).replace(QStringLiteral("28.02.2024"), QStringLiteral("29.02.2024")));
        // The range belongs to the selected version of 1 January. A new start must fall after that
        // day and before 1 March, so it runs from 2 January to the last day of February.
        const auto [first, last] = Frame.AddVersionRange();
        EXPECT_EQ(first, QDate(c.Year, 1, 2));
        EXPECT_EQ(last, c.Last);

        Frame.AddVersion(QDate(c.Year, 2, 1));
        ASSERT_EQ(versions->count(), 3);
        // The box is sorted newest first, so 1 February lands between 1 March and 1 January at
        // index 1 and is selected.
        EXPECT_EQ(versions->currentIndex(), 1);
        EXPECT_EQ(versions->currentText(), QStringLiteral("01.02.%1").arg(c.Year));
        ASSERT_EQ(designation->Codes()->Count(), 3);
        // Codes keeps the order of adding, not of dates: the new version is last there although it
        // is the middle one in the box. Its negative id marks it as not yet stored.
        EXPECT_LT(designation->Codes()->Items(2)->Id(), 0);
        EXPECT_TRUE(Child<QToolButton>("btnDel")->isVisibleTo(&Frame));
        // A date beyond the neighbours cannot be given: it stops at the last allowed day.
        Frame.ChangeVersionDate(QDate(c.Year, 6, 1));
        // 1 June lies past the next version's start on 1 March, so the date is cut back to the
        // last day of February.
        EXPECT_EQ(
            versions->currentText(),
            QStringLiteral("28.02.%1").arg(c.Year).replace(QStringLiteral("28.02.2024"), QStringLiteral("29.02.2024")));
    }

    // The only version cannot be deleted.
    auto single = WithVersions(1, {QDate(2025, 1, 1)});
    Frame.PrepareInterface(single.get(), false, {});
    EXPECT_FALSE(Child<QToolButton>("btnDel")->isVisibleTo(&Frame));
    // Called directly because the button is hidden. The method itself must refuse, and do so
    // before asking the user anything.
    Frame.DeleteVersion();
    EXPECT_EQ(Child<QComboBox>("cbValidFrom")->count(), 1);
    EXPECT_TRUE(Messages.Questions.isEmpty());

    // Of two, the confirmed deletion marks the stored one and shows the other.
    auto pair = WithVersions(1, {QDate(2025, 1, 1), QDate(2025, 3, 1)});
    // Preparing selects the newest version, so the deletion below concerns 1 March, which is
    // Items(1).
    Frame.PrepareInterface(pair.get(), false, {});
    Messages.Answer = true;
    Frame.DeleteVersion();
    EXPECT_EQ(Messages.Questions, QStringList{QStringLiteral("Potwierdź usunięcie wybranego okresu!")});
    EXPECT_EQ(Child<QComboBox>("cbValidFrom")->count(), 1);
    EXPECT_EQ(Child<QComboBox>("cbValidFrom")->currentText(), QStringLiteral("01.01.2025"));
    // A stored version stays in Codes with its Deleted mark, while the box no longer offers it.
    EXPECT_TRUE(pair->Codes()->Items(1)->Deleted());
    EXPECT_FALSE(pair->Codes()->Items(0)->Deleted());
}

TEST_F(DesignationEditor, StatesTravelBetweenTheButtonsAndTheCodes)
{
    auto designation = WithVersions(1, {QDate(2025, 1, 1)});
    Frame.PrepareInterface(designation.get(), false, {});
    Child<QPlainTextEdit>("edLongName")->setPlainText(QStringLiteral("Nic"));
    // Every state "nie określa" and no period: no code at all.
    Frame.GetValuesFromInterface(designation.get());
    EXPECT_FALSE(designation->HasCode());

    // The school buttons follow "Dni nauki szkolnej".
    auto *wider = Child<QRadioButton>("rbIncludeSchoolTrue");
    // No statement about school days has been made yet, so the choice that refines it is disabled.
    EXPECT_FALSE(wider->isEnabled());
    Frame.PanelButton(8000, 1)->click();
    EXPECT_TRUE(wider->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>("rbIncludeSchoolFalse")->isEnabled());
    Frame.PanelButton(8000, 2)->click();
    EXPECT_FALSE(wider->isEnabled());
    // The state is set again first because click() does nothing on a disabled button.
    Frame.PanelButton(8000, 1)->click();
    wider->click();

    Frame.PanelButton(10, 1)->click();   // Monday runs
    Frame.PanelButton(5240, 3)->click(); // not on 24 December
    Frame.PanelButton(250, 3)->click();  // nor on Good Friday
    Frame.PanelButton(680, 1)->click();  // runs on even days
    Frame.GetValuesFromInterface(designation.get());
    EXPECT_TRUE(designation->HasCode());
    const auto &code = static_cast<const TRideDesignationCode &>(*designation->Codes()->Items(0));
    // Button 1 of a panel gives true and button 3 gives false: panel 10 sets DayOfWeek(1), 5240
    // sets Christmas(24), 250 sets Easter(5), 680 the even days and 8000 the school days.
    EXPECT_TRUE(code.DayOfWeek(1) == Variant(true));
    // A day that was not clicked must stay null, which differs from false: null says nothing about
    // the day, false says there is no run.
    EXPECT_TRUE(code.DayOfWeek(2).IsNull());
    EXPECT_TRUE(code.Christmas(24) == Variant(false));
    EXPECT_TRUE(code.Easter(5) == Variant(false));
    EXPECT_TRUE(code.State(TRideDesignationCode::varEvenDayOfMonth) == Variant(true));
    EXPECT_TRUE(code.State(TRideDesignationCode::varSchoolDay) == Variant(true));
    EXPECT_TRUE(code.IncludeSchool());

    // Read back into a new frame the same buttons show.
    TframeRideDesignation again;
    // This frame is not the fixture's, so it needs the data module before it is prepared.
    again.SetdmMain(DataModule.get());
    again.PrepareInterface(designation.get(), true, {});
    EXPECT_TRUE(again.PanelState(5240) == Variant(false));
    EXPECT_TRUE(again.PanelState(20).IsNull());
    EXPECT_FALSE(again.PanelButton(10, 1)->isEnabled()); // read-only
}

TEST_F(DesignationEditor, TheTagIsUniqueWithinTheCompanyAndWarnedOfAmongGeneralOnes)
{
    auto other = WithVersions(1, {QDate(2025, 1, 1)});
    other->SetDesignationTag(QStringLiteral("F1"));
    other->SetName(QStringLiteral("Firmowe"));
    other->SetCompany_ID(7);
    // WithVersions gave the version an id as if it were stored; it is reset to 0 here because it
    // is to be inserted together with the new designation.
    other->Codes()->Items(0)->SetId(0);
    ASSERT_TRUE(other->WriteToDatabase());

    struct TCase
    {
        const char *Tag;
        bool Valid;
        bool Warned;
    };
    // "D" is a demo designation without a company.
    const TCase cases[] = {{"F1", false, false}, {"D", true, true}, {"N9", true, false}, {"", false, false}};
    // A tag taken within company 7 is refused, one used by a general designation passes with a
    // warning, a free one passes silently, and an empty one is refused without the warning.
    for (const TCase &c : cases) {
        auto designation = WithVersions(1, {QDate(2025, 1, 1)});
        // A stored designation keeps its company (a new one takes the office's).
        designation->SetCompany_ID(7);
        designation->SetId(999999);
        Frame.PrepareInterface(designation.get(), false, {});
        Child<QLineEdit>("edTag")->setText(QLatin1String(c.Tag));
        // Both names are filled so that the tag alone decides the result of Validate.
        Child<QLineEdit>("edShortName")->setText(QStringLiteral("Krótka"));
        Child<QPlainTextEdit>("edLongName")->setPlainText(QStringLiteral("Pełna"));
        // Warnings pile up over the cases; without this the one raised for "D" would still be
        // there when "N9" is checked.
        Messages.Warnings.clear();
        EXPECT_EQ(Frame.Validate(), c.Valid) << c.Tag;
        EXPECT_EQ(Frame.Errors().GetFrameVisible(Child<QLineEdit>("edTag")), !c.Valid) << c.Tag;
        EXPECT_EQ(Messages.Warnings.contains(TframeRideDesignation::GeneralTagWarning), c.Warned) << c.Tag;
    }
}

TEST_F(DesignationEditor, TheCompanyComesFromTheCompanyPickList)
{
    // The dash differs from an empty search, so the later comparison proves both that the pick
    // list was called and that it got no search text.
    QString searched = QStringLiteral("-");
    Screens().RegisterPickList(QStringLiteral("Company"),
                               [&searched](int &aId, TdmMain *, TVariantArray *aValues, const QString &aSearch) {
                                   searched = aSearch;
                                   // The pick list returns its result through aId and, if the
                                   // caller wants the row, through aValues with the id first and
                                   // the name second. True means a row was chosen.
                                   aId = 42;
                                   if (aValues)
                                       *aValues = {Variant(42), Variant(QStringLiteral("Przewoźnik testowy"))};
                                   return true;
                               });
    auto designation = Demo(QStringLiteral("D"));
    Frame.PrepareInterface(designation.get(), false, {});
    EXPECT_TRUE(Child<QLineEdit>("edCompany")->text().isEmpty());
    Child<QToolButton>("btnChoiceCompany")->click();
    EXPECT_EQ(searched, QString());
    EXPECT_EQ(Frame.CompanyId(), 42);
    // The companies' own lookup names it when they are there, else the chosen row does.
    const QString stored =
        server::toText(Harness.Server().database().scalar(QStringLiteral("SELECT name FROM companies WHERE id = 42")));
    EXPECT_EQ(Child<QLineEdit>("edCompany")->text(), stored.isEmpty() ? QStringLiteral("Przewoźnik testowy") : stored);
    Frame.GetValuesFromInterface(designation.get());
    EXPECT_EQ(designation->Company_ID(), 42);

    // Clearing asks first; No keeps the company.
    Messages.Answer = false;
    Child<QToolButton>("btnClearCompany")->click();
    EXPECT_EQ(Frame.CompanyId(), 42);
    Messages.Answer = true;
    Child<QToolButton>("btnClearCompany")->click();
    EXPECT_EQ(Frame.CompanyId(), 0);
    // There is no GetValuesFromInterface call in between: a confirmed clearing reaches the
    // designation at once.
    EXPECT_EQ(designation->Company_ID(), 0);
    EXPECT_TRUE(Child<QLineEdit>("edCompany")->text().isEmpty());
}

TEST_F(DesignationEditor, ThePreviewCountsTheWinterBreaksOfTheCompanysProvince)
{
    // Company 42 gets province 6 and every other company 9, so the number in the request tells
    // whose province was used.
    Harness.Server().database().query(QStringLiteral("UPDATE companies SET province_id = CASE WHEN id = 42 THEN 6"
                                                     " ELSE 9 END"));
    const QString office = CompanyCode();
    // The office becomes a company other than 42. A designation without a company must therefore
    // ask for province 9.
    SetCompanyCode(server::toText(
        Harness.Server().database().scalar(QStringLiteral("SELECT code FROM companies WHERE id <> 42 LIMIT 1"))));
    struct TCase
    {
        int Company;
        const char *Province;
    };
    // Without a company of its own: the office's default province.
    for (const TCase &c : {TCase{42, "6"}, TCase{0, "9"}}) {
        auto designation = Demo(QStringLiteral("S"));
        designation->SetCompany_ID(c.Company);
        Frame.PrepareInterface(designation.get(), false, {});
        // The journal also holds the requests of the previous pass. Starting from its present
        // length keeps the second case from finding the first one's answer.
        const qsizetype before = Requests(QStringLiteral("GetDataSet")).size();
        Frame.ShowPreview();
        QString asked;
        const QList<server::JournalEntry> reads = Requests(QStringLiteral("GetDataSet"));
        for (qsizetype i = before; i < reads.size(); ++i)
            if (reads.at(i).body.contains("TT_RideDesignationDateGetForMultipleDesignations"))
                asked = QString::fromUtf8(reads.at(i).body);
        // The line break is matched in its escaped form because the body is JSON. Including it
        // stops province 6 from matching a longer number such as 60.
        EXPECT_TRUE(asked.contains(QStringLiteral("@Province_ID=%1\\r\\n").arg(QLatin1String(c.Province))))
            << c.Company << " " << asked.toStdString();
        EXPECT_GT(Frame.PreviewId(), 0);
    }
    // Puts back the code saved above, so the change of office does not outlast this test.
    SetCompanyCode(office);
}

TEST_F(DesignationEditor, ThePreviewCopyIsStoredUnderAFreeTagAndGoesAfterOkAndCancel)
{
    for (const TModalResult result : {mrOk, mrCancel}) {
        auto designation = Demo(QStringLiteral("6"));
        // Each pass uses its own name, so the last check can tell a saved edit from an abandoned
        // one.
        const QString name = result == mrOk ? QStringLiteral("Soboty i niedziele") : QStringLiteral("Porzucone");
        // Deletions are counted under both request names, so the check at the end is that their
        // sum has grown, not that it has an exact value.
        const qint64 deletesBefore = Requests(QStringLiteral("TT_RideDesignation_Delete")).size() +
                                     Requests(QStringLiteral("StoredProc")).size();
        int previewId = 0;
        QString previewTag;
        int markedDays = 0;
        TOnModal<TfrmBaseEditor> edit([&](TfrmBaseEditor &aWindow) {
            EXPECT_EQ(aWindow.Caption(), QStringLiteral("Edycja..."));
            EXPECT_EQ(aWindow.Title(), QStringLiteral("Oznaczenie kursów"));
            auto *frame = qobject_cast<TframeRideDesignation *>(aWindow.Frame());
            ASSERT_NE(frame, nullptr);
            frame->findChild<QPlainTextEdit *>(QStringLiteral("edLongName"))->setPlainText(name);
            frame->PanelButton(70, 1)->click(); // Sundays too
            auto *tabs = frame->findChild<QTabWidget *>(QStringLiteral("pctrlCode"));
            // Opening the preview tab is what stores the copy, so the preview id is read after it.
            tabs->setCurrentWidget(frame->findChild<QWidget *>(QStringLiteral("tsheetPreview")));
            previewId = frame->PreviewId();
            // The tag has to be read while the window is open, since the copy is gone once it
            // closes. Company id -1 is what sets a preview copy apart from other designations.
            previewTag = server::toText(Harness.Server().database().scalar(
                QStringLiteral("SELECT tag FROM tt_ride_designations WHERE id = ?1 AND company_id = -1"),
                {qint64(previewId)}));
            // Counts the days marked as running. A month has at most five Saturdays, so the six
            // required below cannot be reached without Sundays; it has at least eight weekend
            // days, which leaves room for two holidays.
            for (int day = 0; day < frame->CalendarFrame()->Marks().Count(); ++day)
                markedDays += frame->CalendarFrame()->Marks().Item(day).Checked() == Variant(true) ? 1 : 0;
            aWindow.SetModalResult(result);
        });
        EXPECT_EQ(designation->UserEdit({}, -1, -1), result == mrOk);
        ASSERT_TRUE(edit.Ran);
        EXPECT_GT(previewId, 0);
        EXPECT_EQ(previewTag, QStringLiteral("000"));
        // The month's Saturdays and now its Sundays too, holidays aside: more than its Saturdays.
        EXPECT_GE(markedDays, 6);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designations WHERE id = ?1"), {qint64(previewId)}),
                  0);
        // Looking by the preview company as well finds a copy that was stored under another id
        // than the one read last.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designations WHERE company_id = -1")), 0);
        EXPECT_GT(Requests(QStringLiteral("TT_RideDesignation_Delete")).size() +
                      Requests(QStringLiteral("StoredProc")).size(),
                  deletesBefore);
        // The preview stays out of the lists; the designation itself is saved only on OK.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designations WHERE name = ?1"), {name}),
                  result == mrOk ? 1 : 0);
    }
}

TEST_F(DesignationEditor, ANewDesignationGetsOneVersionFromTheFirstOfTheMonth)
{
    auto prototype = Create<TRideDesignation>();
    prototype->SetdmMain(DataModule.get());
    prototype->SetDesignationType(3);
    TOnModal<TfrmBaseEditor> insert([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Dodanie..."));
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Oznaczenie ulg"));
        EXPECT_EQ(aWindow.size(), QSize(750, 600));
        auto *versions = aWindow.Frame()->findChild<QComboBox *>(QStringLiteral("cbValidFrom"));
        const QDate today = QDate::currentDate();
        // The version must start on the first of the current month, so on the 17th the box shows
        // the 1st of that month.
        EXPECT_EQ(versions->currentText(),
                  QDate(today.year(), today.month(), 1).toString(QStringLiteral("dd.MM.yyyy")));
        aWindow.Frame()
            ->findChild<QPlainTextEdit *>(QStringLiteral("edLongName"))
            ->setPlainText(QStringLiteral("Nowa ulga"));
        aWindow.SetModalResult(mrOk);
    });
    EXPECT_TRUE(prototype->UserInsert({}, -1, -1));
    ASSERT_TRUE(insert.Ran);
    // The prototype passed in becomes the stored designation: saving gives it an id and the values
    // from the window.
    EXPECT_GT(prototype->Id(), 0);
    EXPECT_EQ(prototype->Name(), QStringLiteral("Nowa ulga"));
    // The window's test filled the long name only, so an equal short name shows that it was taken
    // over, as for a tariff.
    EXPECT_EQ(prototype->ShortName(), QStringLiteral("Nowa ulga"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designation_codes WHERE ride_designation_id = ?1"),
                    {qint64(prototype->Id())}),
              1);
}

TEST_F(DesignationEditor, ACopyIsEditedUnderItsOwnTagAndSavedBesideTheSource)
{
    auto designation = Demo(QStringLiteral("6"));
    // UserCopy turns this same object into the copy, so the source's id has to be kept before the
    // call.
    const int sourceId = designation->Id();
    const int links = designation->CalendarPeriods()->Count();
    // Without any period link in the source, the later comparison of link counts would hold even
    // if none were copied.
    ASSERT_GT(links, 0);
    EXPECT_TRUE(designation->CanCopy());
    TOnModal<TfrmBaseEditor> copy([&](TfrmBaseEditor &aWindow) {
        auto *frame = qobject_cast<TframeRideDesignation *>(aWindow.Frame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->findChild<QPlainTextEdit *>(QStringLiteral("edLongName"))->toPlainText(), designation->Name());
        // Nothing but the tag is changed, so the copy can be told from its source while everything
        // else is carried over.
        frame->findChild<QLineEdit *>(QStringLiteral("edTag"))->setText(QStringLiteral("6K"));
        aWindow.SetModalResult(mrOk);
    });
    ASSERT_TRUE(designation->UserCopy({}, -1, -1));
    ASSERT_TRUE(copy.Ran);
    EXPECT_NE(designation->Id(), sourceId);
    EXPECT_EQ(designation->DesignationTag(), QStringLiteral("6K"));
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designation_period_links WHERE ride_designation_id = ?1"),
              {qint64(designation->Id())}),
        links);
    // Comparing copy and source after the save shows that the versions were duplicated, not moved:
    // moved rows would leave the source with fewer.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designation_codes WHERE ride_designation_id = ?1"),
                    {qint64(designation->Id())}),
              Count(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designation_codes WHERE ride_designation_id = ?1"),
                    {qint64(sourceId)}));
    // The source must still be there under its old tag, so the new tag went to the copy alone.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designations WHERE id = ?1 AND tag = '6'"),
                    {qint64(sourceId)}),
              1);
}

} // namespace
