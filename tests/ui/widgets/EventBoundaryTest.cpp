// The exception boundary: the application object ends what escapes any event handler with a logged,
// shown message and the program goes on; AtEventBoundary does the same for a handler that recovers
// on its own.
#include "platform/exceptions/Exceptions.h"
#include "platform/http/HttpExceptions.h"
#include "tests/support/RecordingUserMessages.h"
#include "ui/widgets/EventBoundary.h"
#include "ui/widgets/TessariaApplication.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Collects the warnings of the user interface's category while it lives.
class TUiLog
{
public:
    TUiLog() : FPrevious(qInstallMessageHandler(&TUiLog::Handler)) { Lines().clear(); }
    ~TUiLog() { qInstallMessageHandler(FPrevious); }
    TUiLog(const TUiLog &) = delete;
    TUiLog &operator=(const TUiLog &) = delete;
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void Handler(QtMsgType aType, const QMessageLogContext &aContext, const QString &aMessage)
    {
        if (aType == QtWarningMsg && QLatin1String(aContext.category) == QLatin1String("tessaria.ui"))
            Lines().append(aMessage);
    }
    QtMessageHandler FPrevious;
};

struct TRaised
{
    const char *Name;
    std::function<void()> Work;
    QString Shown; // empty: nothing raised, nothing shown
};

const TRaised RaisedCases[] = {
    {"ours", [] { throw EDatabaseError(QStringLiteral("Pole 'NAZWA' nie istnieje")); }, "Pole 'NAZWA' nie istnieje"},
    {"standard", [] { throw std::runtime_error("odmowa dostępu"); }, "odmowa dostępu"},
    {"none", [] {}, QString()},
};

TEST(EventBoundary, AHandlerThatRecoversGetsTheMessageShownAndLogged)
{
    for (const TRaised &raised : RaisedCases) {
        SCOPED_TRACE(raised.Name);
        TRecordingUserMessages messages;
        const TUiLog log;
        const bool completed = AtEventBoundary(raised.Work);
        EXPECT_EQ(completed, raised.Shown.isEmpty());
        EXPECT_EQ(messages.Errors, raised.Shown.isEmpty() ? QStringList() : QStringList{raised.Shown});
        ASSERT_EQ(TUiLog::Lines().size(), raised.Shown.isEmpty() ? 0 : 1);
        if (!raised.Shown.isEmpty()) {
            EXPECT_TRUE(TUiLog::Lines().first().contains(raised.Shown)) << TUiLog::Lines().first().toStdString();
        }
    }
}

// A failure of the HTTP client that escapes to the boundary is shown in the user's words, what
// happened and what to do; the log keeps the transport's own.
TEST(EventBoundary, AConnectionFailureIsShownInPolishAndLoggedAsItCame)
{
    TRecordingUserMessages messages;
    const TUiLog log;
    EXPECT_FALSE(AtEventBoundary([] {
        throw EIdSocketError(QStringLiteral("PUT [http://127.0.0.1:1/x]: Socket Error # 10061\r\nConnection refused."),
                             WSAECONNREFUSED);
    }));
    EXPECT_EQ(messages.Errors,
              QStringList{QStringLiteral(
                  "Brak połączenia z serwerem aplikacji: serwer nie przyjmuje połączeń (jest wyłączony albo program "
                  "łączy się pod niewłaściwy adres). Spróbuj ponownie za chwilę; jeśli to się powtarza, zgłoś to "
                  "administratorowi.")});
    ASSERT_EQ(TUiLog::Lines().size(), 1);
    EXPECT_TRUE(TUiLog::Lines().first().contains(QStringLiteral("Socket Error # 10061")))
        << TUiLog::Lines().first().toStdString();
}

TEST(EventBoundary, TheApplicationObjectIsTheProgramsBoundary)
{
    ASSERT_NE(dynamic_cast<TTessariaApplication *>(QCoreApplication::instance()), nullptr);
}

TEST(EventBoundary, AClickWhoseSlotThrowsEndsAtTheApplicationAndTheWindowStays)
{
    for (const TRaised &raised : RaisedCases) {
        SCOPED_TRACE(raised.Name);
        TRecordingUserMessages messages;
        const TUiLog log;
        QPushButton button(QStringLiteral("Zapisz"));
        button.setObjectName(QStringLiteral("btnSave"));
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&clicks, &raised] {
            ++clicks;
            raised.Work();
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(messages.Errors, raised.Shown.isEmpty() ? QStringList() : QStringList{raised.Shown});
        if (!raised.Shown.isEmpty()) {
            ASSERT_EQ(TUiLog::Lines().size(), 1);
            EXPECT_TRUE(TUiLog::Lines().first().contains(QStringLiteral("btnSave")));
        }
        // The button is still there and still answers.
        EXPECT_TRUE(button.isVisible());
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(clicks, 2);
    }
}

// A message box whose own events fail again (a paint of the window behind it) would pile message
// boxes on one another: the second failure while the first message is shown is only logged.
class TReenteringMessages final : public IUserMessages
{
public:
    void ShowInformation(const QString &) override {}
    void ShowError(const QString &aText) override
    {
        Errors.append(aText);
        // The message box's own loop delivers the timer that fails again.
        bool again = false;
        QTimer::singleShot(0, [&again] {
            again = true;
            throw Exception(QStringLiteral("druga awaria"));
        });
        EXPECT_TRUE(QTest::qWaitFor([&again] { return again; }, 2000));
    }
    void ShowWarning(const QString &) override {}
    bool ShowQuestion(const QString &) override { return false; }
    TQuestionAnswer AskYesNoCancel(const QString &) override { return TQuestionAnswer::Cancel; }
    QString ChooseFile(TFileDialogKind, const QString &, const QString &) override { return QString(); }
    void SetBusy(bool) override {}

    QStringList Errors;

private:
    const TSeamGuard<IUserMessages *> FInstalled{&SetUserMessages, this};
};

TEST(EventBoundary, AFailureWhileAMessageIsShownIsLoggedOnly)
{
    TReenteringMessages messages;
    const TUiLog log;
    bool ran = false;
    QTimer::singleShot(0, [&ran] {
        ran = true;
        throw Exception(QStringLiteral("pierwsza awaria"));
    });
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 2000));
    EXPECT_EQ(messages.Errors, QStringList{QStringLiteral("pierwsza awaria")});
    ASSERT_EQ(TUiLog::Lines().size(), 2);
    EXPECT_TRUE(TUiLog::Lines().at(1).contains(QStringLiteral("druga awaria")));
}

} // namespace
