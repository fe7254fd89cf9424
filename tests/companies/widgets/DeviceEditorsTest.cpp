// The device editors and the group editor offscreen against the project's server with the demo's
// devices: the registration frame's checks, the device frame's functions, firm and reset, the group
// editor's lists; the page requests of the device drivers.
#include "companies/model/BusPC.h"
#include "companies/model/BusPCCityCard.h"
#include "companies/model/BusPCGroup.h"
#include "companies/model/HTTPUserPrivilege.h"
#include "companies/widgets/BusPCGroupEditor.h"
#include "companies/widgets/BusPCMobileEditor.h"
#include "companies/widgets/BusPCMobileInsertEditor.h"
#include "companies/widgets/BusPCPagination.h"
#include "companies/widgets/DBClassesBusPCHelper.h"
#include "core/app/Globals.h"
#include "core/objects/DatabaseItemList.h"
#include "server/faults/Faults.h"
#include "server/methods/Devices.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/ui/EditorTestHost.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Each test starts from the demo's devices, groups and residents on the project's server, with the
// device screens registered. The frame tests work on a frame that is not shown; the window tests
// go through UserEdit or UserInsert, which return once the editor closes.
class DeviceEditors : public TServerGlobalsFixture
{
protected:
    DeviceEditors()
    {
        RegisterBusPCClasses();
        // The tests reach the demo rows by fixed values, devices by serial such as TSM-100003 and
        // groups by the ids 1, 2 and 3, so renumbering the demo breaks them.
        SeedDemo({server::DevicesTag, server::DeviceGroupsTag, server::ResidentsTag});
        RegisterBusPCScreens(FScreens);
    }
    ~DeviceEditors() override
    {
        Screens().RegisterEditor(TBusPCCityCard::StaticClass().QualifiedName(), {});
        Screens().RegisterEditor(TBusPCGroup::StaticClass().QualifiedName(), {});
    }

    // Searches the children at any depth by object name and type. The check is an EXPECT because
    // ASSERT needs a void function: a wrong name or type is recorded as a failure and null goes
    // back to a caller that uses it directly.
    template <class T> T *Find(QWidget &aFrame, const char *aName)
    {
        T *control = aFrame.findChild<T *>(QLatin1String(aName));
        EXPECT_NE(control, nullptr) << aName;
        return control;
    }

    // Loads a demo device in two steps, serial to id and id to full record. The data module has to
    // be set before ReadFromDatabase. The caller owns the device returned.
    std::unique_ptr<TBusPCCityCard> Device(const QString &aSerial)
    {
        std::unique_ptr<TBusPCCityCard> device = Create<TBusPCCityCard>();
        device->SetdmMain(DataModule.get());
        const int id = TBusPCCityCard::IdFromBusPCSN(aSerial, DataModule.get());
        EXPECT_GT(id, 0) << aSerial.toStdString();
        EXPECT_TRUE(device->ReadFromDatabase(id));
        return device;
    }

    // The registration form filled as a clerk registers a device with aSerial, then "Zapisz".
    void FillRegistrationAndSave(QWidget &aWindow, const QString &aSerial)
    {
        Find<QLineEdit>(aWindow, "edUuid")->setText(aSerial);
        Find<QLineEdit>(aWindow, "edMail")->setText(QStringLiteral("nowy@firma.pl"));
        // 4821 passes the PIN rule and equals the confirmation below, so the outcome of the save
        // depends on the serial and on the server's answer.
        Find<QLineEdit>(aWindow, "edNewPass")->setText(QStringLiteral("4821"));
        Find<QLineEdit>(aWindow, "edConfPass")->setText(QStringLiteral("4821"));
        // The click asks for the save, which runs later from the window's loop. Callers that look
        // at its result have to let events run first.
        Find<QPushButton>(aWindow, "bitbtnSave")->click();
    }

    TScreenRegistry FScreens = Screens();
};

TEST(DeviceRules, SerialPinAndEmailPatterns)
{
    // A space or a Polish letter, large or small, refuses the serial; a hyphen, an underscore and
    // digits do not.
    const struct
    {
        const char *serial;
        bool refused;
    } serials[] = {{"TSM 1", true}, {"TSMŚ1", true}, {"tsmż", true}, {"TSM-1", false}, {"ABC_12", false}};
    // The Polish letters take two bytes in the source, so the text is read as UTF-8. Read as
    // Latin-1, each would turn into two other characters and the rule would be tested on the wrong
    // text.
    for (const auto &entry : serials)
        EXPECT_EQ(BusPCSerialHasRefusedCharacter(QString::fromUtf8(entry.serial)), entry.refused) << entry.serial;

    // Four equal digits are refused, and so are 1987 and 2014, which read as years. 48a1 and 482
    // have no four digits in a row. 54821 and x9087 pass, so other characters may stand before the
    // four digits.
    const struct
    {
        const char *pin;
        bool passes;
    } pins[] = {{"4821", true},  {"1111", false}, {"1987", false}, {"2014", false}, {"54821", true},
                {"48a1", false}, {"482", false},  {"0000", false}, {"x9087", true}};
    // An empty optional equals neither true nor false, so a rule that gave no answer would fail
    // the refused rows as well as the accepted ones.
    for (const auto &entry : pins)
        EXPECT_EQ(BusPCPinMatches(QString::fromLatin1(entry.pin)), std::optional<bool>(entry.passes)) << entry.pin;

    // Refused are a missing domain, a missing name, a space in the name and a domain part that
    // ends in a hyphen. Dots and a plus in the name and a hyphen inside the domain pass.
    const struct
    {
        const char *email;
        bool passes;
    } emails[] = {{"kontroler@firma.pl", true}, {"kontroler@", false},   {"@firma.pl", false},
                  {"a.b+c@x-y.com.pl", true},   {"a b@firma.pl", false}, {"kontroler@firma-.pl", false}};
    for (const auto &entry : emails)
        EXPECT_EQ(BusPCEmailMatches(QString::fromLatin1(entry.email)), entry.passes) << entry.email;
}

TEST(DeviceRules, PageTextsAskTheRowsOfThePage)
{
    // Rows count from 1 and both ends belong to the page: page 3 of 50 starts at (3 - 1) * 50 + 1
    // = 101 and ends at 3 * 50 = 150.
    EXPECT_EQ(
        BusPCPageText(QStringLiteral("TSM"), 3, 50, QStringLiteral("BusPCSN DESC"), 5, QStringLiteral("Activated=1")),
        QStringLiteral("@search=TSM|@rowfrom=101|@rowto=150|@sortby=BusPCSN DESC|@type=5|@filter=Activated=1"));
    // The first page of 20 is rows 1 to 20. A null search or sort keeps its key with nothing after
    // the equals sign, and the group text has no type or filter key.
    EXPECT_EQ(BusPCGroupPageText(QString(), 1, 20, QString()),
              QStringLiteral("@search=|@rowfrom=1|@rowto=20|@sortby="));
}

// Works on the frame without a window: the table drives Validate, then GetValuesFromInterface is
// called by itself to see what reaches the device.
TEST_F(DeviceEditors, TheRegistrationFrameChecksWhatItCollects)
{
    TframeBusPCMobileInsert frame;
    frame.SetdmMain(DataModule.get());
    std::unique_ptr<TBusPCCityCard> device = Create<TBusPCCityCard>();
    frame.PrepareInterface(device.get(), false, {});
    auto *serial = Find<QLineEdit>(frame, "edUuid");
    auto *mail = Find<QLineEdit>(frame, "edMail");
    auto *pin = Find<QLineEdit>(frame, "edNewPass");
    auto *confirmation = Find<QLineEdit>(frame, "edConfPass");
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);

    // A mark is the text of the frame's error, with the field's caption first. The blank serial
    // must report emptiness rather than its space, so that check wins. A PIN that differs from its
    // confirmation marks both fields, while a weak PIN such as 2014 marks the PIN alone.
    // TSM-100001 clashes with a demo device.
    const struct
    {
        const char *serial;
        const char *mail;
        const char *pin;
        const char *confirmation;
        const char *serialMark; // empty: none
        const char *mailMark;
        const char *pinMark;
        bool confirmationMarked;
    } cases[] = {
        {"TSM-900", "a@b.pl", "4821", "4821", "", "", "", false},
        {"TSM 900", "a@b.pl", "4821", "4821",
         "E-Nr seryjny / UUID|Pole nie może zawierać przerw ani polskich znaków.|0", "", "", false},
        {"TSMŚ900", "a@b.pl", "4821", "4821",
         "E-Nr seryjny / UUID|Pole nie może zawierać przerw ani polskich znaków.|0", "", "", false},
        {"TSM-100001", "a@b.pl", "4821", "4821", "E-Nr seryjny / UUID|Pole musi być unikatowe.|0", "", "", false},
        {" ", "a@", "4821", "4822", "E-Nr seryjny / UUID|Pole nie może być puste.|0",
         "E-mail|Niepoprawny adres e-mail.|0", "PIN|Podany PIN nie pasuje do potwierdzenia!|0", true},
        {"TSM-900", " ", "2014", "2014", "", "E-mail|Pole nie może być puste.|0",
         "PIN|Nowy PIN nie spełnia wymogów bezpieczeństwa!|0", false},
        {"TSM-900", "a@b.pl", "74821", "74821", "", "", "", false},
    };
    // One frame serves the whole table, so Validate also has to clear old marks: the fifth row
    // marks all four fields, and the sixth expects the serial and the confirmation unmarked again.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serial);
        serial->setText(QString::fromUtf8(c.serial));
        mail->setText(QString::fromUtf8(c.mail));
        pin->setText(QString::fromUtf8(c.pin));
        confirmation->setText(QString::fromUtf8(c.confirmation));
        const bool valid = frame.Validate();
        // The confirmation's mark is left out on purpose: a mismatch marks the PIN too, so pinMark
        // already makes the row invalid.
        EXPECT_EQ(valid, !*c.serialMark && !*c.mailMark && !*c.pinMark);
        const struct
        {
            QLineEdit *edit;
            const char *mark;
        } marks[] = {{serial, c.serialMark}, {mail, c.mailMark}, {pin, c.pinMark}};
        for (const auto &m : marks) {
            EXPECT_EQ(frame.Errors().GetFrameVisible(m.edit), *m.mark != 0) << m.edit->objectName().toStdString();
            if (*m.mark) {
                EXPECT_EQ(frame.Errors().GetFrameMessage(m.edit), QString::fromUtf8(m.mark));
            }
        }
        EXPECT_EQ(frame.Errors().GetFrameVisible(confirmation), c.confirmationMarked);
    }

    // A pasted line break is dropped: it would split the registration's parameters.
    mail->setText(QStringLiteral("a@b.pl\r\n@Password=1"));
    // Both line-break characters go and the text behind them stays on the same line.
    EXPECT_EQ(mail->text(), QStringLiteral("a@b.pl@Password=1"));
    serial->setText(QStringLiteral("  TSM-901 "));
    mail->setText(QStringLiteral("nowy@firma.pl"));
    pin->setText(QStringLiteral("4821"));
    // Validate is not called before this, so the trimming of "  TSM-901 " to TSM-901 is the work
    // of the transfer itself.
    frame.GetValuesFromInterface(device.get());
    EXPECT_EQ(device->BusPCSN(), QStringLiteral("TSM-901"));
    EXPECT_EQ(device->HTTPUser_Email(), QStringLiteral("nowy@firma.pl"));
    EXPECT_EQ(device->NewPassword(), QStringLiteral("4821"));
}

TEST_F(DeviceEditors, TheDeviceFrameShowsAndSetsTheFunctions)
{
    std::unique_ptr<TBusPCCityCard> device = Device(QStringLiteral("TSM-100003"));
    // The functions belong to the device's web user. Without one the frame hides the list, as the
    // next test shows.
    ASSERT_GT(device->HTTPUser_ID(), 0);
    TframeBusPCMobile frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(device.get(), false, {});
    auto *functions = Find<QListWidget>(frame, "clistFunctions");
    // An ASSERT, because rows 0 and 4 are used below without a further check.
    ASSERT_EQ(functions->count(), 8);
    // The frame is never shown, so isVisible would be false for any control in it. isHidden tells
    // whether the list itself was hidden.
    EXPECT_FALSE(functions->isHidden());
    EXPECT_TRUE(Find<QPushButton>(frame, "btnPasswordReset")->isEnabled());
    // The demo's third device has functions 1 and 2 on, 3 held but off.
    QList<int> ticked;
    for (int i = 0; i < functions->count(); ++i)
        if (functions->item(i)->checkState() == Qt::Checked)
            ticked.append(functions->item(i)->data(Qt::UserRole).toInt());
    // The number of the function sits in the row's user data. Function 3, held but off, looks the
    // same as one never held: unticked.
    EXPECT_EQ(ticked, (QList<int>{1, 2}));
    EXPECT_EQ(Find<QComboBox>(frame, "cbBusPCGroup")->currentData().toInt(), device->BusPCGroup_ID());
    EXPECT_EQ(Find<QComboBox>(frame, "cbBusPCGroup")->findText(QStringLiteral("_wybierz")), -1);

    // Row 0 carries function 1 and row 4 function 5, one switched off and one the user does not
    // hold yet.
    functions->item(0)->setCheckState(Qt::Unchecked);
    functions->item(4)->setCheckState(Qt::Checked);
    // The flag is cleared so that the check after the transfer proves the ticks alone mark the
    // device as changed.
    device->SetChanged(false);
    frame.GetValuesFromInterface(device.get());
    EXPECT_TRUE(device->IsChanged());
    QMap<int, bool> held;
    for (const TDatabaseItem *item : *device->HTTPUserPrivileges()) {
        const auto *privilege = static_cast<const THTTPUserPrivilege *>(item);
        held.insert(privilege->TAG(), privilege->ENABLED());
    }
    // An unticked function that was held stays in the list with its flag off, as 1 does. A newly
    // ticked one is added, as 5 is. Functions 4, 6, 7 and 8, neither held nor ticked, get no
    // entry.
    EXPECT_EQ(held, (QMap<int, bool>{{1, false}, {2, true}, {3, false}, {5, true}}));
    ASSERT_TRUE(frame.Validate());
    ASSERT_TRUE(device->WriteToDatabase());
    // Asks the server's database directly, past the device object. The two enabled rows are
    // functions 2 and 5; 1 and 3 do not count because their flag is off.
    EXPECT_EQ(server::toInt64(Harness.Server().database().scalar(
                  QStringLiteral("SELECT COUNT(*) FROM http_user_device_privileges WHERE HTTPUSER_ID = ?1 AND"
                                 " ENABLED = 1"),
                  {device->HTTPUser_ID()})),
              2);
}

TEST_F(DeviceEditors, ADeviceWithoutWebUserOrFirm)
{
    std::unique_ptr<TBusPCCityCard> device = Device(QStringLiteral("TSM-100010"));
    // The demo's tenth device waits for a firm; here it also has no web user.
    device->SetHTTPUser_ID(0);
    // Guards the starting point: if the demo gave this device a firm, the checks on the owner
    // company below would prove nothing.
    ASSERT_EQ(device->Company_ID(), 0);
    TframeBusPCMobile frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(device.get(), false, {});
    EXPECT_TRUE(Find<QListWidget>(frame, "clistFunctions")->isHidden());
    EXPECT_FALSE(Find<QPushButton>(frame, "btnPasswordReset")->isEnabled());
    // With no firm on the device the frame offers the owner company, and the transfer writes its
    // id to the device even though nothing was touched in the form.
    EXPECT_EQ(Find<QLineEdit>(frame, "edCompany")->text(), OwnerCompanyName());
    frame.GetValuesFromInterface(device.get());
    EXPECT_EQ(device->Company_ID(), OwnerCompanyID());

    // A period that ends before it starts marks both ends.
    auto *from = Find<QCheckBox>(frame, "cbValidFrom");
    auto *to = Find<QCheckBox>(frame, "cbValidTo");
    from->setChecked(true);
    to->setChecked(true);
    // The ends are one day apart, 2 May and 1 May, the smallest step that puts them in the wrong
    // order.
    Find<QDateEdit>(frame, "dtpValidFrom")->setDate(QDate(2027, 5, 2));
    Find<QDateEdit>(frame, "dtpValidTo")->setDate(QDate(2027, 5, 1));
    EXPECT_FALSE(frame.Validate());
    EXPECT_TRUE(frame.Errors().GetFrameVisible(Find<QDateEdit>(frame, "dtpValidFrom")));
    EXPECT_TRUE(frame.Errors().GetFrameVisible(Find<QDateEdit>(frame, "dtpValidTo")));
}

// The frame asks the registry for the password dialog, so a function registered here can take the
// dialog's place and note what it was called with.
TEST_F(DeviceEditors, TheResetOpensThePasswordDialogThroughTheRegistry)
{
    std::unique_ptr<TBusPCCityCard> device = Device(QStringLiteral("TSM-100002"));
    QList<QPair<int, bool>> opened;
    // Returning true reports a successful change, which is what leads to the two information
    // messages checked below.
    Screens().RegisterPasswordReset([&opened](QWidget *, int aUserId, bool aPIN, QString &) {
        opened.append({aUserId, aPIN});
        return true;
    });
    TframeBusPCMobile frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(device.get(), false, {});
    // The first click comes before any choice is made, so the pair with true expected first shows
    // that PIN is the preset choice.
    Find<QPushButton>(frame, "btnPasswordReset")->click();
    Find<QRadioButton>(frame, "rbPassword")->setChecked(true);
    Find<QPushButton>(frame, "btnPasswordReset")->click();
    EXPECT_EQ(opened, (QList<QPair<int, bool>>{{device->HTTPUser_ID(), true}, {device->HTTPUser_ID(), false}}));
    EXPECT_EQ(Messages.Information, (QStringList{QStringLiteral("PIN został pomyślnie zmieniony."),
                                                 QStringLiteral("Hasło zostało pomyślnie zmienione.")}));
    // The registered function holds a reference to the local list of calls, so it must be taken
    // out before that list goes.
    Screens().RegisterPasswordReset({});
}

TEST_F(DeviceEditors, TheGroupEditorListsAndTicks)
{
    // The photograph's type, whose name sorts late, is shown first.
    server::Database &db = Harness.Server().database();
    // A row 32 that is already there would clash with the insert, so it goes first. The type then
    // has a known name.
    db.query(QStringLiteral("DELETE FROM basic_params WHERE id = 32"));
    db.query(QStringLiteral("INSERT INTO basic_params (id, kind, tbl, name, description, created, modified)"
                            " VALUES (32, 9, '[dbo].[PLAN_DriverDocumentActionType]', 'zdjęcie', 'Zdjęcie', 0, 0)"));
    std::unique_ptr<TBusPCGroup> group = Create<TBusPCGroup>();
    group->SetdmMain(DataModule.get());
    ASSERT_TRUE(group->ReadFromDatabase(2));
    TframeBusPCgroupEditor frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(group.get(), false, {});
    auto *documents = Find<QTreeWidget>(frame, "lvDocumentTypes");
    auto *reductions = Find<QTreeWidget>(frame, "lvReductions");
    // At least two rows are needed, or being first in the list would say nothing about the order.
    ASSERT_GT(documents->topLevelItemCount(), 1);
    EXPECT_EQ(documents->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 32);
    ASSERT_GT(reductions->topLevelItemCount(), 0);
    // No two neighbouring rows show the same reduction.
    for (int i = 1; i < reductions->topLevelItemCount(); ++i)
        EXPECT_FALSE(reductions->topLevelItem(i)->text(0) == reductions->topLevelItem(i - 1)->text(0) &&
                     reductions->topLevelItem(i)->text(1) == reductions->topLevelItem(i - 1)->text(1))
            << i;

    // The columns are as wide as their widest rows are drawn.
    for (QTreeWidget *list : {documents, reductions})
        for (int column = 0; column < list->columnCount(); ++column)
            EXPECT_EQ(list->columnWidth(column),
                      std::max(list->header()->sectionSizeHint(column),
                               static_cast<QAbstractItemView *>(list)->sizeHintForColumn(column)))
                << list->objectName().toStdString() << " " << column;

    // This box ticks or clears the whole document list. Its caption names what the next click
    // would do, so it changes with each click.
    auto *all = Find<QCheckBox>(frame, "CheckBox1");
    all->click();
    EXPECT_EQ(all->text(), QStringLiteral("Odznacz wszystko"));
    for (int i = 0; i < documents->topLevelItemCount(); ++i)
        EXPECT_EQ(documents->topLevelItem(i)->checkState(0), Qt::Checked);
    frame.GetValuesFromInterface(group.get());
    // The count of ids equals the count of rows only if the transfer takes over every ticked row
    // and no two rows share an id that is then kept once.
    EXPECT_EQ(group->DocumentsId().size(), documents->topLevelItemCount());
    all->click();
    EXPECT_EQ(all->text(), QStringLiteral("Zaznacz wszystko"));
    frame.GetValuesFromInterface(group.get());
    EXPECT_TRUE(group->DocumentsId().isEmpty());

    // Read-only, a row's check box turns back and the boxes are off.
    frame.PrepareInterface(group.get(), true, {});
    // The same frame is prepared again with the read-only flag set, so the controls have to be
    // switched off after having been in use.
    EXPECT_FALSE(Find<QCheckBox>(frame, "CheckBox2")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(frame, "cbTicketControl")->isEnabled());
    QTreeWidgetItem *row = Find<QTreeWidget>(frame, "lvReductions")->topLevelItem(0);
    const Qt::CheckState before = row->checkState(0);
    // The row is set to the opposite of its present state, because setting the same state again
    // would be no change and the frame would have nothing to turn back.
    row->setCheckState(0, before == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    EXPECT_EQ(row->checkState(0), before);

    // A blank name is refused with its mark.
    frame.PrepareInterface(group.get(), false, {});
    // The frame is prepared as editable again and the name is two spaces, so the check has to look
    // past blanks and not just at the length.
    Find<QLineEdit>(frame, "edName")->setText(QStringLiteral("  "));
    EXPECT_FALSE(frame.Validate());
}

// Checks what is on the screen after opening, not only the order of the rows: the scroll position,
// the row drawn at the top and the id of the first row, in both ways a window can open.
TEST_F(DeviceEditors, TheGroupWindowOpensWithBothListsAtTheTop)
{
    std::unique_ptr<TBusPCGroup> group = Create<TBusPCGroup>();
    group->SetdmMain(DataModule.get());
    ASSERT_TRUE(group->ReadFromDatabase(1));
    // The -1 values mean nothing was seen; they cannot pass for a real scroll position or row 0.
    struct TSeen
    {
        QString List;
        int Scrolled = -1;
        int FirstShown = -1;
        int FirstId = -1;
    };
    // The window as its own modal window, and floating in the main window as the desk opens it.
    for (const bool inMainWindow : {false, true}) {
        SCOPED_TRACE(inMainWindow ? "in the main window" : "a window of its own");
        std::unique_ptr<TEditorTestHost> host;
        if (inMainWindow) {
            host = std::make_unique<TEditorTestHost>();
            // A fixed size makes the space for the floating window the same on any machine.
            host->resize(1366, 740);
            host->show();
        }
        QList<TSeen> seen;
        bool looked = false;
        // UserEdit holds this function until the window closes, so the look at the window must
        // come from a timer that fires inside its loop. The timer has to be started before the
        // call.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // A floating editor is found as a child of the main window and a modal one as a
            // top-level widget itself, so both are tried. While neither is visible the timer tries
            // again 10 ms later.
            TfrmBaseEditor *window = nullptr;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *editor = widget->findChild<TfrmBaseEditor *>(); editor && editor->isVisible())
                    window = editor;
                else if (auto *self = qobject_cast<TfrmBaseEditor *>(widget); self && self->isVisible())
                    window = self;
            if (!window)
                return;
            // Stopped at the first hit; otherwise further ticks during the 100 ms below would each
            // schedule another look.
            poll.stop();
            // What the clerk sees once the window has settled in its own loop.
            QTimer::singleShot(100, window, [&, window] {
                for (const char *name : {"lvDocumentTypes", "lvReductions"}) {
                    auto *list = window->findChild<QTreeWidget *>(QLatin1String(name));
                    // A list that is missing or has fewer than four rows adds no entry, so the
                    // count of two checked after the window closes fails instead of passing on too
                    // little data.
                    if (!list || list->topLevelItemCount() < 4)
                        continue;
                    // A point just inside the top left corner of the visible area. The row drawn
                    // there is the first one the clerk sees, whatever the scroll bar reports.
                    const QTreeWidgetItem *top = list->itemAt(4, 4);
                    seen.append({QLatin1String(name), list->verticalScrollBar()->value(),
                                 top ? list->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(top)) : -1,
                                 list->topLevelItem(0)->data(0, Qt::UserRole).toInt()});
                }
                looked = true;
                // Cancelling ends the window's loop and lets UserEdit return; without it the test
                // would hang here.
                window->findChild<QPushButton *>(QStringLiteral("bitbtnCancel"))->click();
            });
        });
        poll.start();
        (void)group->UserEdit({}, -1, -1);
        ASSERT_TRUE(looked);
        ASSERT_EQ(seen.size(), 2);
        for (const TSeen &list : seen) {
            SCOPED_TRACE(list.List.toStdString());
            EXPECT_EQ(list.Scrolled, 0);
            EXPECT_EQ(list.FirstShown, 0) << "the first row is the first one seen";
        }
        // The lists are looked at in the order they are named above, so the first entry belongs to
        // the document types and 32 is the photograph's type.
        EXPECT_EQ(seen.first().FirstId, 32);
    }
}

TEST_F(DeviceEditors, ASaveTheServerRefusesSaysWhyAndKeepsTheWindow)
{
    // While the window is open another clerk deletes the record, or the user loses the privilege;
    // the save is refused and the clerk reads why in the window still open.
    server::Database &db = Harness.Server().database();
    const qint64 user = Harness.UserId();
    const auto gone = [](int aId) {
        return QStringLiteral("Zapisywany obiekt (numer %1) nie istnieje: mógł zostać usunięty.").arg(aId);
    };
    // The ids are looked up now, while the records still exist, because the statements in the
    // table are built from them.
    const int device = TBusPCCityCard::IdFromBusPCSN(QStringLiteral("TSM-100004"), DataModule.get());
    const int other = TBusPCCityCard::IdFromBusPCSN(QStringLiteral("TSM-100005"), DataModule.get());
    const int group = 3;
    ASSERT_GT(device, 0);
    ASSERT_GT(other, 0);
    // The order matters. The row that takes the user's privileges comes last because nothing puts
    // them back, and it uses a second device because the first is already deleted by then.
    const struct
    {
        const char *what;
        bool isGroup;
        int id;
        QString meanwhile;
        QString message;
    } cases[] = {
        {"a device deleted meanwhile", false, device, QStringLiteral("DELETE FROM bus_pcs WHERE ID = %1").arg(device),
         gone(device)},
        {"a group deleted meanwhile", true, group, QStringLiteral("DELETE FROM bus_pc_groups WHERE ID = %1").arg(group),
         gone(group)},
        {"the privilege withdrawn meanwhile", false, other,
         QStringLiteral("DELETE FROM privileges WHERE user_id = %1").arg(user),
         QStringLiteral("Serwer aplikacji odmówił dostępu.\nOdpowiedź serwera: Brak uprawnień do wykonania tego "
                        "polecenia.")},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.what);
        std::unique_ptr<TDatabaseItem> item;
        if (entry.isGroup)
            item = Create<TBusPCGroup>();
        else
            item = Create<TBusPCCityCard>();
        item->SetdmMain(DataModule.get());
        // The record is read before the window opens and is deleted only from inside it, so the
        // editor starts from a record that still exists.
        ASSERT_TRUE(item->ReadFromDatabase(entry.id));
        // The wait below ends as soon as there is an error. One left from the previous row would
        // end it at once and also spoil the comparison of the whole list.
        Messages.Errors.clear();
        bool stayedOpen = false;
        // Set up before UserEdit, which does not return while the window is open; the function
        // given here runs on that window.
        TOnModal<TfrmBaseEditor> edit([&](TfrmBaseEditor &aWindow) {
            db.exec(entry.meanwhile);
            // Changes the description so that there is something to save.
            aWindow.findChild<QPlainTextEdit *>(QStringLiteral("memDesc"))->setPlainText(QStringLiteral("zmiana"));
            aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
            // The save runs from the window's loop.
            (void)QTest::qWaitFor([this] { return !Messages.Errors.isEmpty(); }, 10000);
            stayedOpen = aWindow.isVisible();
            // Cancelling with unsaved changes asks a question. No drops the changes and lets the
            // window close, so UserEdit returns false.
            Messages.ThreeWayAnswer = TQuestionAnswer::No;
            aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnCancel"))->click();
        });
        EXPECT_FALSE(item->UserEdit({}, -1, -1));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(Messages.Errors, QStringList{entry.message});
        // Puts the answer back so that the next row starts with the same one.
        Messages.ThreeWayAnswer = TQuestionAnswer::Cancel;
    }
}

TEST_F(DeviceEditors, AFailedRegistrationSaysSoAndKeepsTheFormUntilCancelled)
{
    // The reply is a plain HTTP 200 whose result says error, so the failure has to be read from
    // the body and not from the status.
    server::Fault answer = server::Fault::respond("POST", "StoredFunc", 200, "OK", R"({"result":["error"]})");
    // Limits the fault to the registration call; other StoredFunc requests still get the server's
    // own answer.
    answer.bodyContains = "MAT_BusPC_RegisterNew";
    Harness.AddFault(answer);
    std::unique_ptr<TBusPCCityCard> device = Create<TBusPCCityCard>();
    device->SetdmMain(DataModule.get());
    bool stayedOpen = false;
    QString keptSerial;
    TOnModal<TfrmBaseEditor> insert([&](TfrmBaseEditor &aWindow) {
        FillRegistrationAndSave(aWindow, QStringLiteral("TSM-950"));
        (void)QTest::qWaitFor([this] { return !Messages.Errors.isEmpty(); }, 10000);
        stayedOpen = aWindow.isVisible();
        keptSerial = Find<QLineEdit>(aWindow, "edUuid")->text();
        Messages.ThreeWayAnswer = TQuestionAnswer::No;
        Find<QPushButton>(aWindow, "bitbtnCancel")->click();
    });
    EXPECT_FALSE(device->UserInsert({}, -1, -1));
    // Without this a window that never opened could pass for a refused one, since UserInsert might
    // return false in both cases.
    EXPECT_TRUE(insert.Ran);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(keptSerial, QStringLiteral("TSM-950"));
    // The answer held no reason, so the message ends here. The next test shows the form with a
    // colon and the server's reason.
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Błąd podczas rejestracji nowego urządzenia")});
    // The form keeps what was typed, but the device object must not: after the failure its serial,
    // its PIN and its id are empty again.
    EXPECT_TRUE(device->BusPCSN().isEmpty());
    EXPECT_TRUE(device->NewPassword().isEmpty());
    EXPECT_EQ(device->Id(), 0);
}

TEST_F(DeviceEditors, ARefusedRegistrationShowsTheServersReasonAndRegistersOnceCorrected)
{
    // The serial is a clerk's login already: no device has it, the server refuses it.
    Harness.Server().addUser(QStringLiteral("TSM-LOGIN"), QStringLiteral("Haslo-123"), QStringLiteral("Ktoś"));
    // The form's own check for a unique serial looks at devices, so TSM-LOGIN gets past it and the
    // refusal comes from the server.
    std::unique_ptr<TBusPCCityCard> device = Create<TBusPCCityCard>();
    device->SetdmMain(DataModule.get());
    bool stayedOpen = false;
    QString keptMail;
    TOnModal<TfrmBaseEditor> insert([&](TfrmBaseEditor &aWindow) {
        FillRegistrationAndSave(aWindow, QStringLiteral("TSM-LOGIN"));
        (void)QTest::qWaitFor([this] { return !Messages.Errors.isEmpty(); }, 10000);
        stayedOpen = aWindow.isVisible();
        keptMail = Find<QLineEdit>(aWindow, "edMail")->text();
        // Only the serial is corrected. The second save therefore also depends on the form having
        // kept the address and both PIN fields.
        Find<QLineEdit>(aWindow, "edUuid")->setText(QStringLiteral("TSM-951"));
        // No wait is needed after this click: the save runs from the window's loop once this
        // function returns, and its success closes the window.
        Find<QPushButton>(aWindow, "bitbtnSave")->click();
    });
    EXPECT_TRUE(device->UserInsert({}, -1, -1));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(keptMail, QStringLiteral("nowy@firma.pl"));
    // Exactly one error: the refused attempt reports once and the corrected one adds nothing.
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().startsWith(QStringLiteral("Błąd podczas rejestracji nowego urządzenia: ")));
    EXPECT_TRUE(Messages.Errors.first().contains(QStringLiteral("TSM-LOGIN"))) << Messages.Errors.first().toStdString();
    EXPECT_GT(device->Id(), 0);
    // Counts both serials together, so 1 means that the refused attempt left no row behind and the
    // corrected one was stored once.
    EXPECT_EQ(server::toInt64(Harness.Server().database().scalar(
                  QStringLiteral("SELECT COUNT(*) FROM bus_pcs WHERE BusPCSN IN ('TSM-LOGIN', 'TSM-951')"))),
              1);
}

} // namespace
