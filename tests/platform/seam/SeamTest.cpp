// Seams: installing, guarding and putting back the process-wide behaviour; and the test programs'
// own environment, which relies on them.
#include "platform/registry/Registry.h"
#include "platform/seam/Seam.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Seams of this test alone, first used in the test that needs them.
TSeam<int> &Number()
{
    // The seam is built on the first call with 7 in it, and every later call returns the same
    // object. The last Seam test expects this starting value.
    static TSeam<int> seam(7);
    return seam;
}

// Installers have this shape, taking the new value and returning the replaced one. The guards
// receive the function's address, so they can put the old value back by calling it again.
int SetNumber(int aValue)
{
    return Number().Set(aValue);
}

TSeam<std::function<QString()>> &Text()
{
    // Starts with an empty std::function, which tests as false; the guards test looks for that
    // state after its scope ends.
    static TSeam<std::function<QString()>> seam;
    return seam;
}

std::function<QString()> SetText(std::function<QString()> aValue)
{
    return Text().Set(std::move(aValue));
}

} // namespace

TEST(Seam, AGuardInstallsForItsScopeAndPutsBackWhatWasThere)
{
    SetNumber(1);
    {
        const TSeamGuard<int> outer(&SetNumber, 2);
        EXPECT_EQ(Number().Get(), 2);
        {
            const TSeamGuard<int> inner(&SetNumber, 3);
            EXPECT_EQ(Number().Get(), 3);
        }
        EXPECT_EQ(Number().Get(), 2);
    }
    EXPECT_EQ(Number().Get(), 1);
    EXPECT_EQ(SetNumber(4), 1) << "the installer answers the value it replaced";
}

TEST(Seam, ASnapshotPutsBackEverySeamAndResetsTheOnesFirstUsedAfterIt)
{
    SetNumber(5);
    // Taken while the number is 5 and before the seam below exists, so the two cases differ:
    // Number() goes back to a recorded value, the later seam to its starting one.
    const TSeamSnapshot snapshot;
    SetNumber(6);
    // A seam made after the snapshot: back to how it started.
    static TSeam<QString> later(QStringLiteral("start"));
    later.Set(QStringLiteral("changed"));
    snapshot.Restore();
    EXPECT_EQ(Number().Get(), 5);
    EXPECT_EQ(later.Get(), "start");
}

TEST(Seam, GuardsPutBackTheLastFirstAndFreeWhatTheyKeptAfterwards)
{
    // Sets a known value first, so that the 0 seen at the end can only come from the guards
    // undoing both the 8 and the 9.
    SetNumber(0);
    // Declared outside the inner scope because the destructor of TKept still writes to it while
    // the guards are being destroyed.
    QStringList events;
    {
        TSeamGuards seams;
        seams.Install(&SetNumber, 8);
        struct TKept
        {
            explicit TKept(QStringList &aEvents) : Events(aEvents) {}
            // Records the number as it stands at the moment of destruction. Reading 0 shows that
            // the seams were already back; 8 or 9 would mean the object was freed while a seam
            // could still call into it.
            ~TKept() { Events << QStringLiteral("freed with number %1").arg(Number().Get()); }
            QStringList &Events;
        };
        // Keep takes over the object and hands back a plain pointer, which the function installed
        // next captures. The object must therefore outlive that installation.
        const TKept *kept = seams.Keep(std::make_unique<TKept>(events));
        seams.Install(&SetText, [kept]() { return QStringLiteral("uses %1").arg(kept->Events.size()); });
        // The same seam is installed twice, which makes the order of undoing visible: last first
        // gives 9, 8, 0, while first first would end at 8.
        seams.Install(&SetNumber, 9);
        EXPECT_EQ(Number().Get(), 9);
        EXPECT_EQ(Text().Get()(), "uses 0");
    }
    EXPECT_EQ(Number().Get(), 0);
    EXPECT_FALSE(Text().Get());
    EXPECT_EQ(events, QStringList({"freed with number 0"}));
}

TEST(Seam, EveryTestStartsWithTheSeamsAsTheProgramStarted)
{
    // The previous tests changed this seam and left it so; the test environment puts it back.
    EXPECT_EQ(Number().Get(), 7);
}

TEST(TestEnvironment, TheXdgFoldersAndTheRegistryHivesAreTemporary)
{
    // The closing slash makes the prefix test stop at a folder boundary: with /tmp as the folder,
    // /tmpfiles does not match.
    const QString temp = QDir::tempPath() + QLatin1Char('/');
    const QString home = QDir::homePath() + QLatin1Char('/');
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericCacheLocation, QStandardPaths::RuntimeLocation, QStandardPaths::DocumentsLocation,
          QStandardPaths::PublicShareLocation, QStandardPaths::DesktopLocation}) {
        const QString path = QStandardPaths::writableLocation(location) + QLatin1Char('/');
        EXPECT_TRUE(path.startsWith(temp)) << path.toStdString();
        // Being under the home folder counts as an error only when home itself lies outside the
        // temporary folder. A temporary home may contain these locations.
        EXPECT_FALSE(path.startsWith(home) && !home.startsWith(temp)) << path.toStdString();
    }
    EXPECT_TRUE(qEnvironmentVariable("XDG_STATE_HOME").startsWith(temp));
    const TRegistryRoots roots = TRegistryRoots::Default();
    EXPECT_TRUE(roots.User.startsWith(temp)) << roots.User.toStdString();
    EXPECT_TRUE(roots.Machine.startsWith(temp)) << roots.Machine.toStdString();
}
