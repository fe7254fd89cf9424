// "Konserwacja": the program's temporary folder emptied and made anew, never anything outside
// it, never the target of a link.
#include "core/attachments/FileAttachmentClasses.h"
#include "core/util/VQWinSysUtils.h"
#include "shell/settings/MaintenanceFrame.h"
#include "tests/shell/settings/SettingsFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Tests emptying the program's temporary folder, both through the button on the settings page and
// by calling ClearProgramTempFolder directly. The fixture points XDG_RUNTIME_DIR at a root of its
// own before the test body logs in, so the folder shown by the page lies inside that root, with a
// sibling folder "outside" that must survive. The tests plant files with Write, clear, and then
// look at the disk and at the error messages the fixture has gathered. The direct test needs no
// window, because it passes its own root as the second argument.
void Write(const QString &aPath)
{
    QFile file(aPath);
    // In a void helper a failed ASSERT returns from the helper only: the failure is recorded, but
    // the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << aPath.toStdString();
    file.write("dane");
}

// The temporary root of the program moved into a folder of the test for its lifetime.
class TTemporaryRoot
{
public:
    // The old value is read in the initialiser list, before the body overwrites the variable.
    TTemporaryRoot() : FOld(qgetenv("XDG_RUNTIME_DIR"))
    {
        QDir(FFolder.path()).mkpath(QStringLiteral("root"));
        QDir(FFolder.path()).mkpath(QStringLiteral("outside"));
        // The user's runtime folder: the user's own, mode 0700.
        QFile::setPermissions(Root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", Root().toUtf8());
    }
    ~TTemporaryRoot()
    {
        // qgetenv gives an empty array both for an unset and for an empty variable, so one that
        // was set but empty ends up unset.
        if (FOld.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", FOld);
    }
    QString Root() const { return FFolder.filePath(QStringLiteral("root")); }
    QString Outside() const { return FFolder.filePath(QStringLiteral("outside")); }

private:
    // Removes the folder with its contents when destroyed, which happens after the destructor body
    // has put the variable back.
    QTemporaryDir FFolder;
    QByteArray FOld;
};

class MaintenanceView : public SettingsFixture
{
protected:
    QLineEdit *Folder() const { return Find<QLineEdit>("lbledLocalTemp"); }
    void Clear() const { Find<QPushButton>("btnTempPathClear")->click(); }
    // As a member it is built after the SettingsFixture base and before the test body, so the
    // variable is already changed when LogIn runs.
    TTemporaryRoot Temp;
};

TEST_F(MaintenanceView, EmptiesTheFolderAndMakesItAnewWithoutFollowingLinks)
{
    LogIn();
    Run("actMaintenance");
    EXPECT_EQ(Settings()->PageControl()->currentWidget(), Settings()->tsMaintenance);
    // The trailing slash is part of the expected text, and the paths below are joined straight
    // onto it.
    const QString folder = QDir(Temp.Root()).filePath(QStringLiteral("CorvantiTmp/"));
    ASSERT_EQ(Folder()->text(), folder);
    EXPECT_TRUE(Folder()->isReadOnly());
    Write(folder + QStringLiteral("raport.pdf"));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("zdjecia/stare")));
    Write(folder + QStringLiteral("zdjecia/stare/foto.jpg"));
    // A read-only file two levels down: the clearing has to go into subfolders and must not stop
    // at a file without write permission.
    QFile(folder + QStringLiteral("zdjecia/stare/foto.jpg")).setPermissions(QFile::ReadOwner);
    // Links planted in the folder: to a file and to a folder outside it.
    Write(Temp.Outside() + QStringLiteral("/wazne.txt"));
    // Both links lead to wazne.txt, one directly and one through its folder, so following either
    // of them would delete the file checked at the end.
    ASSERT_TRUE(QFile::link(Temp.Outside() + QStringLiteral("/wazne.txt"), folder + QStringLiteral("plik-link")));
    ASSERT_TRUE(QFile::link(Temp.Outside(), folder + QStringLiteral("folder-link")));

    Clear();

    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(Folder()->text(), folder);
    EXPECT_TRUE(QDir(folder).exists());
    // Hidden and System make dot files and broken links count as leftovers too; without
    // NoDotAndDotDot "." and ".." would be counted.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    EXPECT_TRUE(QFile::exists(Temp.Outside() + QStringLiteral("/wazne.txt")));
}

TEST_F(MaintenanceView, AFolderThatLeadsOutOfTheTemporaryRootIsRefused)
{
    // The program's folder is a link to a folder elsewhere: its real path is not temporary.
    Write(Temp.Outside() + QStringLiteral("/wazne.txt"));
    // Made before the page is opened, because QFile::link fails when the name is already taken.
    ASSERT_TRUE(QFile::link(Temp.Outside(), QDir(Temp.Root()).filePath(QStringLiteral("CorvantiTmp"))));
    LogIn();
    Run("actMaintenance");
    Clear();
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().contains(QStringLiteral("nie jest folderem plików tymczasowych")));
    EXPECT_TRUE(QFile::exists(Temp.Outside() + QStringLiteral("/wazne.txt")));
    EXPECT_TRUE(QFileInfo(QDir(Temp.Root()).filePath(QStringLiteral("CorvantiTmp"))).isSymLink());
}

TEST(ClearProgramTempFolder, OnlyAFolderEndingInTmpBelowTheTemporaryRootIsDeleted)
{
    const QTemporaryDir folder;
    const QDir base(folder.path());
    for (const char *path : {"root/ProgramTmp", "root/Dokumenty", "elsewhere/ProgramTmp"}) {
        ASSERT_TRUE(base.mkpath(QLatin1String(path)));
        Write(base.filePath(QLatin1String(path) + QStringLiteral("/plik.txt")));
    }
    const QString root = base.filePath(QStringLiteral("root"));
    struct TCase
    {
        const char *Folder;
        TTempFolderClearing Expected;
    };
    // The "../.." case starts with the root and ends in Tmp as text, yet resolves to
    // elsewhere/ProgramTmp. "root/Brak/Tmp" has a fitting name but was not created above. The
    // accepted case stands last because it deletes root/ProgramTmp, which the "../.." path runs
    // through.
    const TCase cases[] = {
        {"elsewhere/ProgramTmp", TTempFolderClearing::Refused},
        {"root/Dokumenty", TTempFolderClearing::Refused},
        {"root", TTempFolderClearing::Refused},
        {"root/ProgramTmp/../../elsewhere/ProgramTmp", TTempFolderClearing::Refused},
        {"root/Brak/Tmp", TTempFolderClearing::Refused},
        {"root/ProgramTmp/", TTempFolderClearing::Cleared},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Folder);
        EXPECT_EQ(ClearProgramTempFolder(base.filePath(QLatin1String(test.Folder)), root), test.Expected);
    }
    EXPECT_TRUE(QFile::exists(base.filePath(QStringLiteral("elsewhere/ProgramTmp/plik.txt"))));
    EXPECT_TRUE(QFile::exists(base.filePath(QStringLiteral("root/Dokumenty/plik.txt"))));
    // Here the folder itself is gone, while after the button's click in the first test it exists
    // again.
    EXPECT_FALSE(QDir(base.filePath(QStringLiteral("root/ProgramTmp"))).exists());
}

// The attachments cached for a resident (photographs, scans, templates) live in the folder the
// page shows, so emptying it leaves none of them.
TEST_F(MaintenanceView, EmptyingTheFolderLeavesNoCachedAttachment)
{
    LogIn();
    Run("actMaintenance");
    const QString cache = AttachmentCacheDir();
    // With an empty path the Write below would put its file into the current directory.
    ASSERT_FALSE(cache.isEmpty());
    EXPECT_EQ(cache, Folder()->text());
    Write(cache + QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000001}_skan.pdf"));

    Clear();

    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_TRUE(QDir(cache).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

} // namespace
