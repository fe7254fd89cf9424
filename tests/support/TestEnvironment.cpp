#include "tests/support/TestEnvironment.h"

#include "core/users/OwnerCompanyUnit.h"
#include "tests/support/TestComposition.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Puts every seam back after each test, and forgets the owner company the test's server named:
// the next test's server numbers its companies afresh.
class TSeamRestorer final : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override { FSnapshot = std::make_unique<TSeamSnapshot>(); }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        ResetOwnerCompany();
        if (FSnapshot)
            FSnapshot->Restore();
        FSnapshot.reset();
    }

private:
    std::unique_ptr<TSeamSnapshot> FSnapshot;
};

QString Folder(const QString &aRoot, const char *aName, QFile::Permissions aPermissions = {})
{
    const QString path = QDir(aRoot).filePath(QString::fromLatin1(aName));
    QDir().mkpath(path);
    if (aPermissions)
        QFile::setPermissions(path, aPermissions);
    return path;
}

void Put(const char *aName, const QString &aValue)
{
    qputenv(aName, QFile::encodeName(aValue));
}

void PointXdgFoldersInto(const QString &aRoot)
{
    const QString config = Folder(aRoot, "config");
    Put("XDG_CONFIG_HOME", config);
    // The machine's registry hive is the first of these.
    Put("XDG_CONFIG_DIRS", Folder(aRoot, "etc-xdg"));
    Put("XDG_DATA_HOME", Folder(aRoot, "data"));
    // The shared application data come first; the system's own data (MIME types, fonts) stay.
    Put("XDG_DATA_DIRS", Folder(aRoot, "share") + QStringLiteral(":/usr/local/share:/usr/share"));
    Put("XDG_CACHE_HOME", Folder(aRoot, "cache"));
    Put("XDG_STATE_HOME", Folder(aRoot, "state"));
    Put("XDG_RUNTIME_DIR", Folder(aRoot, "runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The user folders (Desktop, Documents, Public ...) come from user-dirs.dirs of the config
    // home; without one they would be the real home's.
    QFile userDirs(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
    if (userDirs.open(QIODevice::WriteOnly)) {
        const QList<std::pair<const char *, const char *>> dirs = {
            {"DESKTOP", "desktop"},   {"DOCUMENTS", "documents"}, {"DOWNLOAD", "downloads"},  {"MUSIC", "music"},
            {"PICTURES", "pictures"}, {"PUBLICSHARE", "public"},  {"TEMPLATES", "templates"}, {"VIDEOS", "videos"},
        };
        for (const auto &[key, folder] : dirs)
            userDirs.write(
                QStringLiteral("XDG_%1_DIR=\"%2\"\n").arg(QLatin1String(key), Folder(aRoot, folder)).toUtf8());
    }
}

QtMessageHandler &HandlerBeforeTests()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

// Qt's run-time complaints about a signal connection (a signal or slot that does not exist, a
// unique connection Qt cannot make, a disconnect of nothing) fail the test that caused them; the
// message goes on to the log as before.
void FailOnConnectionWarnings(QtMsgType aType, const QMessageLogContext &aContext, const QString &aMessage)
{
    if (aType == QtWarningMsg && (aMessage.startsWith(QLatin1String("QObject::connect")) ||
                                  aMessage.startsWith(QLatin1String("QObject::disconnect"))))
        ADD_FAILURE() << "Qt warns about a signal connection: " << aMessage.toStdString();
    if (QtMessageHandler previous = HandlerBeforeTests())
        previous(aType, aContext, aMessage);
}

} // namespace

TTestEnvironment::TTestEnvironment() : FSeams(ComposeTestProgram())
{
    PointXdgFoldersInto(FRoot.path());
    HandlerBeforeTests() = qInstallMessageHandler(&FailOnConnectionWarnings);
    // Owned by GoogleTest from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new TSeamRestorer);
}

TTestEnvironment::~TTestEnvironment()
{
    qInstallMessageHandler(HandlerBeforeTests());
}
