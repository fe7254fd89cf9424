// The person editor's two addresses saved through its window against the project's server with the
// demo's residents: what the clerk only looked at is written back as the server keeps it, a typed
// address stays beside the street dictionary while a picked street is written, and an address too
// long for its field or a place the server no longer has is refused with nothing changed.
#include "server/demo/DemoPeople.h"
#include "tests/residents/widgets/PersonEditorFixture.h"
#include "tests/ui/ModalScript.h"
#include "ui/editors/BaseEditorForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// A person's address fields as the server's persons row keeps them: the registered address, then
// the residence address.
struct TStoredAddresses
{
    QStringList Texts;
    QList<qint64> Ids;
    bool operator==(const TStoredAddresses &) const = default;
};

void PrintTo(const TStoredAddresses &aAddresses, std::ostream *aOut)
{
    QStringList ids;
    for (const qint64 id : aAddresses.Ids)
        ids.append(QString::number(id));
    *aOut << aAddresses.Texts.join(QLatin1String(" | ")).toStdString() << " ids "
          << ids.join(QLatin1Char(' ')).toStdString();
}

class PersonEditorSavedAddresses : public PersonEditorFixture
{
protected:
    PersonEditorSavedAddresses()
    {
        // The demo's residents, their places linked as the demo links them.
        server::seedDemoPeople(Harness.Server());
        server::seedDemoTerritory(Harness.Server());
    }

    TStoredAddresses Stored(qint64 aId)
    {
        const server::SqlResult rows = Db().query(
            QStringLiteral("SELECT address, ZipCode, mail_address, MailZipCode, Place_ID, MailPlace_ID FROM persons"
                           " WHERE id = ?1"),
            {aId});
        EXPECT_EQ(rows.Rows.size(), 1);
        TStoredAddresses stored;
        if (rows.Rows.isEmpty())
            return stored;
        const server::SqlRow &row = rows.Rows.first();
        for (int i = 0; i < 4; ++i)
            stored.Texts.append(server::toText(row.value(i)));
        for (int i = 4; i < 6; ++i)
            stored.Ids.append(server::toInt64(row.value(i)));
        // The street, building and house numbers the object keeps, through the client's own read.
        std::unique_ptr<TPerson> read = Create<TPerson>();
        EXPECT_TRUE(read->ReadFromDatabase(static_cast<int>(aId)));
        stored.Texts << read->AddressNumber() << read->MailAddressNumber();
        stored.Ids << read->DriverStreet_ID() << read->DriverStreetBuilding_ID() << read->MailDriverStreet_ID()
                   << read->MailDriverStreetBuilding_ID() << read->Place_ID() << read->MailPlace_ID();
        return stored;
    }

    QString PlaceName(qint64 aId)
    {
        return server::toText(Db().scalar(QStringLiteral("SELECT name FROM tt_places WHERE id = ?1"), {aId}));
    }

    qint64 Resident(const QString &aWhere)
    {
        return server::toInt64(
            Db().scalar(QStringLiteral("SELECT id FROM persons WHERE person_type_id = 60 AND %1").arg(aWhere)));
    }

    std::unique_ptr<TPerson> Read(qint64 aId)
    {
        std::unique_ptr<TPerson> person = Create<TPerson>();
        EXPECT_TRUE(person->ReadFromDatabase(static_cast<int>(aId)));
        return person;
    }

    static void Click(const QWidget &aWindow, const char *aButton)
    {
        NamedControl<QPushButton>(aWindow, aButton)->click();
    }

    // The clerk presses "Zapisz"; a refused save leaves the window open, and the clerk cancels it.
    // Answers the window's result.
    static int Save(TfrmBaseEditor &aWindow)
    {
        TModalScript script(aWindow, {[&] { Click(aWindow, "bitbtnSave"); },
                                      [&] {
                                          if (aWindow.IsInModalLoop())
                                              Click(aWindow, "bitbtnCancel");
                                      }});
        return aWindow.ShowModal();
    }

    // The page of that caption shown.
    static void ShowPage(const QWidget &aWindow, const QString &aCaption)
    {
        auto *pages = NamedControl<QTabWidget>(aWindow, "pcAddress");
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == aCaption)
                pages->setCurrentIndex(i);
        ASSERT_EQ(pages->tabText(pages->currentIndex()), aCaption);
    }

    static QString Shown(const QWidget &aWindow, const char *aEdit)
    {
        return NamedControl<QLineEdit>(aWindow, aEdit)->text();
    }

    // The street of that name in the place's list chosen, as the clerk picks it.
    static void PickStreet(const QWidget &aWindow, const QString &aStreet)
    {
        auto *streets = NamedControl<QComboBox>(aWindow, "cbxAddrStreet");
        ASSERT_TRUE(streets->isEnabled());
        const int index = streets->findText(aStreet);
        ASSERT_GT(index, 0) << aStreet.toStdString();
        streets->setCurrentIndex(index);
        Q_EMIT streets->activated(index);
    }

    // The validation mark shown on the control, empty when none shows.
    static QString MarkOn(const QWidget &aWindow, const char *aControl)
    {
        const TErrorFrameList &marks = Frame(aWindow).ErrorMarks();
        const QWidget *control = NamedControl<QWidget>(aWindow, aControl);
        return marks.GetFrameVisible(control) ? marks.GetFrameMessage(control) : QString();
    }

    int Saves() { return static_cast<int>(Requests(QStringLiteral("SetPerson")).size()); }
};

TEST_F(PersonEditorSavedAddresses, ADemoResidentLookedAtAndSavedKeepsBothAddressesAsStored)
{
    const QList<qint64> residents = {Resident(QStringLiteral("1 ORDER BY id DESC LIMIT 1")),
                                     Resident(QStringLiteral("mail_address <> address ORDER BY id LIMIT 1")),
                                     Resident(QStringLiteral("1 ORDER BY id LIMIT 1"))};
    for (const int mainRegistered : {0, 1}) {
        SetRegisteredAddressEnabled(mainRegistered);
        for (const qint64 id : residents) {
            SCOPED_TRACE(testing::Message() << "resident " << id << ", main registered " << mainRegistered);
            const TStoredAddresses before = Stored(id);
            ASSERT_GT(before.Ids.at(0), 0);
            ASSERT_GT(before.Ids.at(1), 0);
            for (int round = 0; round < 2; ++round) {
                std::unique_ptr<TPerson> person = Read(id);
                const auto window = Open(*person);
                // Each page shows what the server keeps of its address, the place by its id.
                for (const bool registered : {!mainRegistered, bool(mainRegistered)}) {
                    ShowPage(*window,
                             registered ? QStringLiteral("Adres zameldowania") : QStringLiteral("Adres zamieszkania"));
                    EXPECT_EQ(Shown(*window, "edDriverAddress"), before.Texts.at(registered ? 0 : 2));
                    EXPECT_EQ(Shown(*window, "edDriverZipCode"), before.Texts.at(registered ? 1 : 3));
                    EXPECT_EQ(Shown(*window, "edDriverPlace"), PlaceName(before.Ids.at(registered ? 0 : 1)));
                }
                const int saves = Saves();
                ASSERT_EQ(Save(*window), mrOk) << Messages.Errors.join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(Saves(), saves + 1);
                EXPECT_EQ(Stored(id), before);
            }
        }
    }
}

TEST_F(PersonEditorSavedAddresses, BesideTheStreetDictionaryATypedAddressStaysAndAPickedStreetIsWritten)
{
    PutRequired(false, true, true, true);
    const qint64 id = Resident(QStringLiteral("mail_address <> address ORDER BY id LIMIT 1"));
    const TStoredAddresses typed = Stored(id);
    ASSERT_FALSE(typed.Texts.at(0).isEmpty());
    for (const int mainRegistered : {0, 1}) {
        SetRegisteredAddressEnabled(mainRegistered);
        std::unique_ptr<TPerson> person = Read(id);
        const auto window = Open(*person);
        // No street is chosen on either page: the typed addresses stay.
        for (const QString &page : {QStringLiteral("Adres zamieszkania"), QStringLiteral("Adres zameldowania")}) {
            ShowPage(*window, page);
            EXPECT_EQ(NamedControl<QComboBox>(*window, "cbxAddrStreet")->currentIndex(), 0);
        }
        ASSERT_EQ(Save(*window), mrOk) << Messages.Errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Stored(id), typed) << "main registered " << mainRegistered;
    }

    // A street, building and house number picked on the registered page make its address; the
    // residence page, only looked at, keeps its typed one.
    SetRegisteredAddressEnabled(0);
    std::unique_ptr<TPerson> person = Read(id);
    const auto window = Open(*person);
    ShowPage(*window, QStringLiteral("Adres zameldowania"));
    PickStreet(*window, QStringLiteral("ul. Polna"));
    auto *buildings = NamedControl<QComboBox>(*window, "cbxAddrBuilding");
    ASSERT_GT(buildings->count(), 1);
    buildings->setCurrentIndex(1);
    const QString building = buildings->currentText();
    NamedControl<QLineEdit>(*window, "edAddrNr")->setText(QStringLiteral("4"));
    ShowPage(*window, QStringLiteral("Adres zamieszkania"));
    ASSERT_EQ(Save(*window), mrOk) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    const TStoredAddresses picked = Stored(id);
    EXPECT_EQ(picked.Texts.at(0), QStringLiteral("ul. Polna %1/4").arg(building));
    EXPECT_EQ(picked.Texts.at(4), QStringLiteral("4"));
    EXPECT_GT(picked.Ids.at(2), 0);
    EXPECT_GT(picked.Ids.at(3), 0);
    EXPECT_EQ(picked.Texts.mid(1, 3), typed.Texts.mid(1, 3));
    EXPECT_EQ(picked.Ids.mid(0, 2), typed.Ids.mid(0, 2));
}

TEST_F(PersonEditorSavedAddresses, ARequiredAddressWithNeitherStreetNorTextIsRefusedNamingTheField)
{
    PutRequired(false, true, true, false);
    SetRegisteredAddressEnabled(1);
    const qint64 id = Resident(QStringLiteral("1 ORDER BY id DESC LIMIT 1"));
    const TStoredAddresses before = Stored(id);
    std::unique_ptr<TPerson> person = Read(id);
    const auto window = Open(*person);
    // The clerk empties the main address's text and picks no street, then goes to the other page.
    NamedControl<QLineEdit>(*window, "edDriverAddress")->clear();
    ShowPage(*window, QStringLiteral("Adres zamieszkania"));
    const int saves = Saves();
    bool refused = false;
    QString mark;
    TModalScript script(*window, {[&] { Click(*window, "bitbtnSave"); },
                                  [&] {
                                      refused = window->IsInModalLoop();
                                      // The refusal is shown on the main address's page.
                                      EXPECT_EQ(Control<QTabWidget>(*window, "pcAddress")->currentIndex(), 0);
                                      mark = MarkOn(*window, "edDriverAddress");
                                      Click(*window, "bitbtnCancel");
                                  }});
    EXPECT_EQ(window->ShowModal(), mrCancel);
    EXPECT_TRUE(refused);
    EXPECT_EQ(mark, QStringLiteral("Adres|Wybierz ulicę ze słownika albo wpisz adres.|0"));
    EXPECT_EQ(Saves(), saves);
    EXPECT_EQ(Stored(id), before);
}

TEST_F(PersonEditorSavedAddresses, AnAddressTooLongOrAPlaceGoneIsRefusedOnItsPageWithNothingChanged)
{
    PutRequired(false, false, true, false);
    SetRegisteredAddressEnabled(1);
    const qint64 id = Resident(QStringLiteral("mail_address <> address ORDER BY id LIMIT 1"));
    const TStoredAddresses before = Stored(id);
    const int registeredPlace = static_cast<int>(before.Ids.at(0));
    const QString longStreet = QStringLiteral("ul. ") + QString(94, QLatin1Char('L'));
    AddStreet(registeredPlace, longStreet, {});

    struct TCase
    {
        const char *What;
        const char *Edit;
        QString Mark;
    };
    const QList<TCase> cases = {
        {"street too long", "edDriverAddress", QStringLiteral("Adres|Adres może mieć najwyżej 100 znaków (ma 101).|0")},
        {"place gone", "edDriverPlace",
         QStringLiteral("Miejscowość|Tej miejscowości nie ma już w słowniku. Wybierz miejscowość.|0")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TPerson> person = Read(id);
        const auto window = Open(*person);
        if (QLatin1String(c.What) == QLatin1String("street too long")) {
            PickStreet(*window, longStreet);
            NamedControl<QLineEdit>(*window, "edAddrNr")->setText(QStringLiteral("12"));
        } else {
            // The residence place leaves the dictionary while the editor is open; its page shows no
            // place, and the clerk passes through the place edit without typing.
            Db().query(QStringLiteral("DELETE FROM tt_places WHERE id = ?1"), {before.Ids.at(1)});
            ShowPage(*window, QStringLiteral("Adres zamieszkania"));
            EXPECT_EQ(Shown(*window, "edDriverPlace"), QString());
            Leave(Control<QLineEdit>(*window, "edDriverPlace"));
            EXPECT_EQ(Frame(*window).Person()->MailPlace_ID(), before.Ids.at(1));
        }
        // The clerk saves from the registered page.
        ShowPage(*window, QStringLiteral("Adres zameldowania"));
        const int saves = Saves();
        bool refused = false;
        QString mark;
        QString page;
        TModalScript script(*window, {[&] { Click(*window, "bitbtnSave"); },
                                      [&] {
                                          refused = window->IsInModalLoop();
                                          auto *pages = Control<QTabWidget>(*window, "pcAddress");
                                          page = pages->tabText(pages->currentIndex());
                                          mark = MarkOn(*window, c.Edit);
                                          Click(*window, "bitbtnCancel");
                                      }});
        EXPECT_EQ(window->ShowModal(), mrCancel);
        EXPECT_TRUE(refused);
        EXPECT_EQ(mark, c.Mark);
        EXPECT_EQ(page, QLatin1String(c.Edit) == QLatin1String("edDriverPlace") ? QStringLiteral("Adres zamieszkania")
                                                                                : QStringLiteral("Adres zameldowania"));
        EXPECT_EQ(Saves(), saves);
        EXPECT_EQ(Stored(id), before);
    }
}

} // namespace
