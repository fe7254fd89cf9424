// The "Sesje" view: the server's sessions listed with their columns, and deleting a row ending
// that session on the server.
#include "tests/shell/settings/SettingsFixture.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/models/DataSetModel.h"

#include <QRegularExpression>

#include <QToolButton>

namespace {

using SessionsView = SettingsFixture;

bool Listed(server::SessionStore &aSessions, const QString &aId)
{
    const QList<server::SessionInfo> sessions = aSessions.list();
    return std::any_of(sessions.begin(), sessions.end(),
                       [&](const server::SessionInfo &aSession) { return aSession.id == aId; });
}

TEST_F(SessionsView, DeletingARowEndsThatSessionOnTheServer)
{
    const qint64 clerk =
        AddUser(QStringLiteral("kasjer"), QStringLiteral("Kasjer12"), QStringLiteral("Kasjer"), {43000});
    const std::optional<server::SessionInfo> other =
        Harness.Server().sessions().create(clerk, QStringLiteral("kasjer"));
    ASSERT_TRUE(other);
    LogIn();
    Run("actSessions");
    TframeGlossaryBase *frame = Settings()->frameGridBase;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Settings()->PageControl()->currentWidget(), Settings()->tsheetBaseGlossary);
    TframeGridWithSearch *grid = frame->GridWithSearch();
    ASSERT_NE(grid, nullptr);
    EXPECT_GE(grid->DataSet()->RecordCount(), 2) << "the administrator's own session and the clerk's";
    EXPECT_FALSE(frame->tbtnInsert->isEnabled());
    EXPECT_FALSE(frame->tbtnEdit->isEnabled());
    EXPECT_FALSE(frame->tbtnProperies->isEnabled());

    ASSERT_TRUE(grid->LocateById(static_cast<int>(other->rowId)));
    EXPECT_TRUE(frame->tbtnDelete->isEnabled());
    Messages.Answer = true;
    Harness.ClearJournal();
    frame->tbtnDelete->click();

    const QList<server::JournalEntry> journal = Harness.Journal();
    const auto closing = std::find_if(journal.begin(), journal.end(), [](const server::JournalEntry &aEntry) {
        return aEntry.target.contains("CloseSession");
    });
    ASSERT_NE(closing, journal.end());
    // The close goes by the handle the list shows, not by the session's own id.
    EXPECT_EQ(closing->header("Pragma"), "dssession=" + other->closeHandle.toUtf8());
    EXPECT_FALSE(Listed(Harness.Server().sessions(), other->id));
    // The list was read again without the ended session.
    EXPECT_FALSE(grid->LocateById(static_cast<int>(other->rowId)));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

// The server answers the remaining time in milliseconds; the list shows it in minutes.
TEST_F(SessionsView, TheExpiryIsShownInMinutes)
{
    LogIn();
    const auto longest = [this] {
        qint64 remaining = 0;
        for (const server::SessionInfo &session : Harness.Server().sessions().list())
            remaining = std::max(remaining, Harness.Server().sessions().remainingMs(session));
        return remaining;
    };
    Run("actSessions");
    const qint64 after = longest();
    ASSERT_GT(after, 60000);
    TframeGridWithSearch *grid = Settings()->frameGridBase->GridWithSearch();
    ASSERT_NE(grid, nullptr);
    const TDataSetModel &model = grid->Model();
    int column = -1;
    for (int i = 0; i < model.columnCount(); ++i)
        if (model.headerData(i, Qt::Horizontal).toString() == "Wygasa za")
            column = i;
    ASSERT_GE(column, 0);
    QList<qint64> shown;
    const QRegularExpression minutes(QStringLiteral("^(\\d+) min$"));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString text = model.DisplayText(row, column);
        const QRegularExpressionMatch match = minutes.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        shown << match.captured(1).toLongLong();
    }
    ASSERT_FALSE(shown.isEmpty());
    // The whole minutes left when the server answered (each request renews the session), a moment
    // before the reading here.
    const qint64 most = *std::max_element(shown.begin(), shown.end());
    EXPECT_GE(most, after / 60000);
    EXPECT_LE(most, after / 60000 + 1);
}

} // namespace
