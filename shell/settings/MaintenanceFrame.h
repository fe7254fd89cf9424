#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// What emptying the program's temporary folder came to.
enum class TTempFolderClearing
{
    Cleared, // the folder and everything in it deleted
    Partly,  // some entries could not be deleted: the folder and those entries stay
    Refused, // not the program's temporary folder: nothing deleted
};

// Deletes aFolder with everything in it, only when it is the program's own temporary folder: a
// folder (not a link) whose real path lies below aTempRoot's and whose name ends in "Tmp". Links
// inside are removed as links, never followed; read-only entries are made writable first. The
// folder itself goes only when everything in it went.
TTempFolderClearing ClearProgramTempFolder(const QString &aFolder, const QString &aTempRoot);

// The maintenance view of the settings page: the program's temporary folder and a button that
// empties it.
class TframeMaintenance final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeMaintenance)

public:
    static inline const QString RefusedMessage =
        QStringLiteral("Folder \"%1\" nie jest folderem plików tymczasowych programu. Nic nie zostało usunięte.");
    static inline const QString PartlyMessage =
        QStringLiteral("Nie udało się usunąć wszystkich plików z folderu \"%1\". Mogą być otwarte w innym programie.");

    explicit TframeMaintenance(QWidget *aParent = nullptr);

    // The edit shows the program's temporary folder, created when missing.
    void Prepare();

private:
    void btnTempPathClearClick();

    QLineEdit *lbledLocalTemp;
    QPushButton *btnTempPathClear;
};
