/*
 * Empties the program's temporary folder and builds the small view that starts it. A click passes
 * the path shown in the edit to ClearProgramTempFolder, whose outcome becomes either silence or an
 * error message. That function refuses any path that fails its checks before it touches an entry,
 * then has DeleteContent empty the resolved folder and removes the folder itself last. Prepare
 * must run before the first click: the constructor leaves the edit empty, and an empty path is
 * refused.
 */
#include "shell/settings/MaintenanceFrame.h"

#include "core/util/UserMessages.h"
#include "core/util/VQWinSysUtils.h"
#include "ui/widgets/BusyCursor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Trailing slashes are cut because filename() of "/x/aTmp/" is empty and would fail the "Tmp"
// test; a lone "/" stays.
fs::path ToPath(const QString &aPath)
{
    QString path = aPath;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return fs::path(path.toStdString());
}

// Compares text only, so both paths must be canonical. Against "/tmp", "/tmp/aTmp" gives "aTmp"
// and passes; "/tmpX" gives "../tmpX" and "/tmp" itself gives ".", so both fail.
bool IsBelow(const fs::path &aPath, const fs::path &aRoot)
{
    const fs::path relative = aPath.lexically_relative(aRoot);
    return !relative.empty() && *relative.begin() != fs::path("..") && relative != fs::path(".");
}

// Deletes everything inside aFolder, depth first; true when nothing is left.
bool DeleteContent(const fs::path &aFolder)
{
    std::error_code error;
    fs::directory_iterator entries(aFolder, fs::directory_options::none, error);
    if (error)
        return false;
    // One stubborn entry does not stop the loop: its siblings are still deleted and the result
    // turns false.
    bool all = true;
    for (const fs::directory_entry &entry : entries) {
        // Reads the entry itself, so a link to a directory does not count as a directory and is
        // not entered.
        const fs::file_status status = entry.symlink_status(error);
        if (error) {
            all = false;
            continue;
        }
        if (fs::is_directory(status)) {
            // Listing and emptying a directory need the owner's rights on it. An error here is not
            // tested: it shows when the deletion below fails.
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
            if (!DeleteContent(entry.path())) {
                all = false;
                continue;
            }
        } else if (!fs::is_symlink(status)) {
            // Links are left out because permissions() follows them and would change the target,
            // possibly outside the folder.
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
        }
        // A link goes as a link: remove() never follows one.
        if (!fs::remove(entry.path(), error) || error)
            all = false;
    }
    return all;
}

} // namespace

TTempFolderClearing ClearProgramTempFolder(const QString &aFolder, const QString &aTempRoot)
{
    std::error_code error;
    const fs::path folder = ToPath(aFolder);
    const fs::file_status status = fs::symlink_status(folder, error);
    if (error || !fs::is_directory(status) ||
        !QString::fromStdString(folder.filename().string()).endsWith(QLatin1String("Tmp")))
        return TTempFolderClearing::Refused;
    // Resolves links in the parent directories too, so the check against the root sees where the
    // folder really lies.
    const fs::path realFolder = fs::canonical(folder, error);
    if (error)
        return TTempFolderClearing::Refused;
    const fs::path realRoot = fs::canonical(ToPath(aTempRoot), error);
    if (error || !IsBelow(realFolder, realRoot) ||
        !QString::fromStdString(realFolder.filename().string()).endsWith(QLatin1String("Tmp")))
        return TTempFolderClearing::Refused;
    if (!DeleteContent(realFolder))
        return TTempFolderClearing::Partly;
    // Fails when something was put into the folder after it was emptied, which then counts as
    // Partly.
    fs::remove(realFolder, error);
    return error ? TTempFolderClearing::Partly : TTempFolderClearing::Cleared;
}

TframeMaintenance::TframeMaintenance(QWidget *aParent)
    : QWidget(aParent), lbledLocalTemp(new QLineEdit(this)),
      btnTempPathClear(new QPushButton(QStringLiteral("opróźnij folder"), this))
{
    setObjectName(QStringLiteral("frameMaintenance"));
    auto *header = new QLabel(QStringLiteral("Konserwacja"), this);
    header->setObjectName(QStringLiteral("lblHeader"));
    QFont headerFont = header->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
    header->setFont(headerFont);
    auto *label = new QLabel(QStringLiteral("Folder plików tymczasowych"), this);
    QFont labelFont = label->font();
    labelFont.setBold(true);
    label->setFont(labelFont);
    label->setBuddy(lbledLocalTemp);
    lbledLocalTemp->setObjectName(QStringLiteral("lbledLocalTemp"));
    lbledLocalTemp->setReadOnly(true);
    lbledLocalTemp->setMinimumWidth(420);
    btnTempPathClear->setObjectName(QStringLiteral("btnTempPathClear"));

    auto *row = new QHBoxLayout;
    row->addWidget(lbledLocalTemp, 1);
    row->addWidget(btnTempPathClear);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(header);
    layout->addSpacing(8);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addStretch(1);
    connect(btnTempPathClear, &QPushButton::clicked, this, &TframeMaintenance::btnTempPathClearClick);
}

void TframeMaintenance::Prepare()
{
    lbledLocalTemp->setText(GetCompanyTempDir());
}

void TframeMaintenance::btnTempPathClearClick()
{
    const QString folder = lbledLocalTemp->text();
    TTempFolderClearing outcome = TTempFolderClearing::Refused;
    {
        // The block ends the busy cursor before a message is shown.
        const TBusyCursor busy;
        outcome = ClearProgramTempFolder(folder, GetProgramTempRoot());
    }
    switch (outcome) {
    case TTempFolderClearing::Cleared:
        break;
    case TTempFolderClearing::Partly:
        UserMessages().ShowError(PartlyMessage.arg(folder));
        break;
    case TTempFolderClearing::Refused:
        UserMessages().ShowError(RefusedMessage.arg(folder));
        break;
    }
    // After Cleared the folder no longer exists; asking for its path again creates it anew.
    Prepare();
}
