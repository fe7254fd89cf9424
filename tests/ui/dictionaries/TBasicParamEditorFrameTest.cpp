// The dictionary editor as the entries' own operations open it, against the project's server:
// the required name, the lengths, editing, inserting and viewing.
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "server/methods/BasicParams.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/ui/EditorTestHost.h"
#include "tests/ui/ModalScript.h"
#include "ui/dictionaries/TBasicParamEditorFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the next editor window that shows, wherever it is made (the entries make their own).
class TNextEditor final : public QObject
{
public:
    // The steps are only stored here, because a script needs a window to run on and none exists
    // yet. A filter on the application object also sees events of widgets this test never gets a
    // pointer to, such as an editor made inside UserEdit. So the object has to be constructed
    // before the call that opens the editor.
    explicit TNextEditor(QList<TModalScript::TStep> aSteps) : FSteps(std::move(aSteps))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    // The body runs before the members are destroyed, so no event can reach the filter while the
    // script is being torn down.
    ~TNextEditor() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Null until the first editor shows, and null again once that editor is destroyed. Button()
    // and Control() go through this pointer unchecked, so they belong inside the steps, which run
    // while the window exists.
    TfrmBaseEditor *Window() const { return FWindow; }
    // Also false when no editor ever showed. Checking it after the User... call therefore proves
    // that a window opened, and not only that the call returned.
    bool Finished() const { return FScript && FScript->Finished(); }
    QPushButton *Button(const char *aName) const { return FWindow->findChild<QPushButton *>(QLatin1String(aName)); }
    // Both the type and the object name have to match; findChild gives null otherwise, and the
    // steps use the result directly.
    template <class T> T *Control(const char *aName) const { return FWindow->findChild<T *>(QLatin1String(aName)); }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        // The application filter meets the Show event of every widget, so the cast picks out
        // editor windows. Once FWindow is set, further editors shown on top are ignored.
        if (aEvent->type() == QEvent::Show && !FWindow) {
            if (auto *window = qobject_cast<TfrmBaseEditor *>(aWatched)) {
                FWindow = window;
                // The window reports itself shown (OnAfterShow) once it is placed: the script starts then.
                FScript = std::make_unique<TModalScript>(*window, FSteps);
            }
        }
        // The base implementation returns false, so the window still receives its Show event; the
        // filter only watches.
        return QObject::eventFilter(aWatched, aEvent);
    }

private:
    QList<TModalScript::TStep> FSteps;
    // The entry's own code makes the editor and may destroy it while this object still lives, so a
    // guarded pointer is kept.
    QPointer<TfrmBaseEditor> FWindow;
    std::unique_ptr<TModalScript> FScript;
};

class TBasicParamEditorTest : public ::testing::Test
{
protected:
    // The cache of entries is not part of the fixture and would outlive it, while each test has
    // its own Server. Emptying it here and in the destructor keeps entries read from one server
    // out of the next test.
    TBasicParamEditorTest()
    {
        RegisterBasicParamClasses();
        TScreenRegistry screens = Screens();
        RegisterDictionaryScreens(screens);
        ClearCachedBasicParams();
    }
    ~TBasicParamEditorTest() override { ClearCachedBasicParams(); }

    // An entry stored on the server, read back as the list would hand it over.
    std::unique_ptr<TBasicParam> Stored(const QString &aName, bool aReadOnly = false)
    {
        // The description follows from the name: "Przelew" is stored with "opis Przelew".
        const qint64 id = server::putBasicParam(Server.Harness.Server(), bpkPaymentType, aName,
                                                QStringLiteral("opis ") + aName, aReadOnly);
        std::unique_ptr<TBasicParam> param = TBasicParam::New(bpkPaymentType);
        EXPECT_TRUE(param->ReadFromDatabase(static_cast<int>(id)));
        // Drops the requests made while preparing the entry, so that Saves() and other counts
        // start at zero with the test's own action.
        Server.Harness.ClearJournal();
        return param;
    }
    // The names of the kind's entries as the server lists them.
    QStringList ServerNames()
    {
        // Without this the names could come from entries cached by an earlier read instead of from
        // the server.
        ClearCachedBasicParams();
        std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkPaymentType);
        EXPECT_TRUE(list->ReadFromDatabase(0));
        QStringList names;
        // The list's order is kept, and InsertCreatesAnEntryTheServerLists compares it as well as
        // the names.
        for (int i = 0; i < list->Count(); ++i)
            names << list->GetItem(i)->Name();
        return names;
    }
    // Counts requests in the journal since it was last cleared, whether or not they succeeded.
    int Saves() const { return static_cast<int>(Server.Requests("SetObject").size()); }

    TDataModuleFixture Server;
};

TEST_F(TBasicParamEditorTest, AnEmptyNameRefusesSaveWithTheFieldMarked)
{
    std::unique_ptr<TBasicParam> param = TBasicParam::New(bpkPaymentType);
    bool marked = false;
    // The steps capture the object that is still being constructed. This works because they run
    // only after its window has shown, inside UserInsert below.
    TNextEditor next({[&]() {
                          QLineEdit *name = next.Control<QLineEdit>("eName");
                          name->setText(QStringLiteral("   "));
                          next.Button("bitbtnSave")->click();
                      },
                      [&]() {
                          auto *frame = next.Control<TframeBasicParamEditor>("frameBasicParamEditor");
                          marked = frame->Errors().GetFrameVisible(next.Control<QLineEdit>("eName"));
                          // Still being in the modal loop is what shows that Save was refused: a
                          // window that had accepted the three blanks as a name would have closed.
                          EXPECT_TRUE(next.Window()->IsInModalLoop());
                          next.Button("bitbtnCancel")->click();
                      }});
    EXPECT_FALSE(param->UserInsert({}, -1, -1));
    EXPECT_TRUE(next.Finished());
    EXPECT_TRUE(marked);
    EXPECT_EQ(Saves(), 0);
}

TEST_F(TBasicParamEditorTest, TheNameTakesFiftyCharactersAndTheDescriptionFiveHundred)
{
    std::unique_ptr<TBasicParam> param = Stored(QStringLiteral("Przelew"));
    QString typedName;
    QString typedDescription;
    TNextEditor next({[&]() {
        QLineEdit *name = next.Control<QLineEdit>("eName");
        name->clear();
        // Typing goes through the same path as a user's keys: of 51 characters the last one is
        // dropped.
        QTest::keyClicks(name, QString(51, QLatin1Char('n')));
        typedName = name->text();
        QPlainTextEdit *description = next.Control<QPlainTextEdit>("mDescription");
        description->clear();
        QTest::keyClicks(description, QString(499, QLatin1Char('d')));
        // Arrives as one change of three characters, like pasted text. With 499 already there only
        // one place is left, so "x" stays and "yz" is cut; the insertion is neither refused whole
        // nor let through to 502.
        description->insertPlainText(QStringLiteral("xyz"));
        typedDescription = description->toPlainText();
        next.Button("bitbtnCancel")->click();
    }});
    EXPECT_FALSE(param->UserEdit({}, -1, -1));
    EXPECT_TRUE(next.Finished());
    EXPECT_EQ(typedName, QString(50, QLatin1Char('n')));
    EXPECT_EQ(typedDescription, QString(499, QLatin1Char('d')) + QLatin1Char('x'));
}

TEST_F(TBasicParamEditorTest, AnEditSavedInTheEditorReadsBackFromTheServer)
{
    std::unique_ptr<TBasicParam> param = Stored(QStringLiteral("Przelew"));
    const int id = param->Id();
    TNextEditor next({[&]() {
        EXPECT_EQ(next.Window()->Caption(), "Edycja...");
        EXPECT_EQ(next.Control<QLineEdit>("eName")->text(), "Przelew");
        next.Control<QLineEdit>("eName")->setText(QStringLiteral("Przelew bankowy"));
        next.Control<QPlainTextEdit>("mDescription")->setPlainText(QStringLiteral("Na rachunek urzędu"));
        next.Button("bitbtnSave")->click();
    }});
    EXPECT_TRUE(param->UserEdit({}, -1, -1));
    EXPECT_TRUE(next.Finished());
    EXPECT_EQ(Saves(), 1);

    // The edited entry may be cached, so the cache is emptied to make the next read go to the
    // server. The single GetBasicParam request checked below confirms that it did.
    ClearCachedBasicParams();
    std::unique_ptr<TBasicParam> back = TBasicParam::New(bpkPaymentType);
    Server.Harness.ClearJournal();
    ASSERT_TRUE(back->ReadFromDatabase(id));
    EXPECT_EQ(Server.Requests("GetBasicParam").size(), 1);
    EXPECT_EQ(back->Name(), "Przelew bankowy");
    EXPECT_EQ(back->Description(), "Na rachunek urzędu");
    EXPECT_FALSE(back->ReadOnly());
}

TEST_F(TBasicParamEditorTest, InsertCreatesAnEntryTheServerLists)
{
    // Only the row on the server matters here, so the returned entry is dropped at once.
    Stored(QStringLiteral("Gotówka"), true);
    std::unique_ptr<TBasicParam> param = TBasicParam::New(bpkPaymentType);
    // A name left over from before. The step below expects an empty field, so inserting has to
    // clear the entry before the editor is filled.
    param->SetName(QStringLiteral("pozostałość"));
    TNextEditor next({[&]() {
        EXPECT_EQ(next.Window()->Caption(), "Dodanie...");
        EXPECT_EQ(next.Control<QLineEdit>("eName")->text(), QString());
        next.Control<QLineEdit>("eName")->setText(QStringLiteral("BLIK"));
        next.Button("bitbtnSave")->click();
    }});
    EXPECT_TRUE(param->UserInsert({}, -1, -1));
    EXPECT_TRUE(next.Finished());
    // The entry starts without a stored id; the write has to hand the server's id back to the same
    // object.
    EXPECT_GT(param->Id(), 0);
    EXPECT_EQ(ServerNames(), QStringList({QStringLiteral("Gotówka"), QStringLiteral("BLIK")}));
}

TEST_F(TBasicParamEditorTest, ShowPropertyOpensReadOnlyAndNeverWrites)
{
    std::unique_ptr<TBasicParam> param = Stored(QStringLiteral("Przelew"));
    TNextEditor next({[&]() {
        EXPECT_EQ(next.Window()->Caption(), "Właściwości...");
        EXPECT_TRUE(next.Control<QLineEdit>("eName")->isReadOnly());
        EXPECT_TRUE(next.Control<QPlainTextEdit>("mDescription")->isReadOnly());
        // isHidden() tells whether the button itself was hidden, whatever the state of its
        // parents.
        EXPECT_TRUE(next.Button("bitbtnSave")->isHidden());
        EXPECT_EQ(next.Control<QLineEdit>("eName")->text(), "Przelew");
        next.Button("btnOk")->click();
    }});
    param->UserShowProperty({}, -1, -1);
    EXPECT_TRUE(next.Finished());
    EXPECT_EQ(Saves(), 0);
    EXPECT_EQ(ServerNames(), QStringList({QStringLiteral("Przelew")}));
}

TEST_F(TBasicParamEditorTest, TheTitleAndTheRidesPanelFollowTheKind)
{
    struct TCase
    {
        TBasicParamKind Kind;
        int Id;
        const char *Title;
        bool Rides;
    };
    // The two network rows differ only in the id: 8 shows the panel, 0 hides it. The payment row
    // has an id too, yet shows neither title nor panel, so the id alone is not enough.
    const TCase cases[] = {
        {bpkRideTypeCommunication, 7, "Rodzaj komunikacji", true},
        {bpkRideCommunicationNetwork, 8, "Sieć komunikacyjna", true},
        {bpkRideCommunicationNetwork, 0, "Sieć komunikacyjna", false},
        {bpkPaymentType, 9, "", false},
    };
    for (const TCase &c : cases) {
        // These entries are never stored on the server; the id and name are set in memory and the
        // window shows them from there.
        std::unique_ptr<TBasicParam> param = TBasicParam::New(c.Kind);
        param->SetId(c.Id);
        param->SetName(QStringLiteral("Miejska"));
        // Title and panel state are copied out during the step, because the window may be gone
        // when UserShowProperty returns.
        QString title;
        bool rides = false;
        TNextEditor next({[&]() {
            title = next.Window()->Title();
            rides = !next.Control<TframeBasicParamEditor>("frameBasicParamEditor")
                         ->findChild<QWidget *>(QStringLiteral("pBottom"))
                         ->isHidden();
            next.Button("btnOk")->click();
        }});
        param->UserShowProperty({}, -1, -1);
        EXPECT_TRUE(next.Finished());
        EXPECT_EQ(title, QString::fromUtf8(c.Title)) << c.Kind;
        EXPECT_EQ(rides, c.Rides) << c.Kind << " " << c.Id;
    }
}

TEST_F(TBasicParamEditorTest, AFirstOptionOfTrueShowsTheWindowTheOldWay)
{
    TEditorTestHost host;
    host.show();
    for (const bool oldStyle : {true, false}) {
        std::unique_ptr<TBasicParam> param = Stored(QStringLiteral("Przelew"));
        SCOPED_TRACE(oldStyle);
        // Starts at the opposite of the expected value: with oldStyle true it begins as true and
        // must become false. A step that never ran would fail the check.
        bool newStyle = oldStyle;
        TNextEditor next({[&]() {
            newStyle = next.Window()->IsShownNewStyle();
            next.Button("bitbtnCancel")->click();
        }});
        EXPECT_FALSE(param->UserEdit({Variant(oldStyle)}, -1, -1));
        EXPECT_TRUE(next.Finished());
        EXPECT_EQ(newStyle, !oldStyle);
    }
}

} // namespace
