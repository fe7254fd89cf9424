/*
 * Shows the print layout designer on files in a window and runs the event loop until it is closed.
 * DesignLayout first installs message boxes as the process's user messages, since the window
 * reports save errors and asks its closing question through UserMessages(). The window keeps a
 * modified flag that the designer frame's signal sets and a successful save clears, and closing
 * asks only while it is set. The message object must outlive the window, and the previous one is
 * put back at the end.
 */
#include "tools/report/Design.h"

#include "core/util/UserMessages.h"
#include "reports/widgets/designer/PrintEditorFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The designer's messages as message boxes: the tool has no program composition of its own.
class TDesignToolMessages final : public IUserMessages
{
public:
    void ShowInformation(const QString &aText) override
    {
        QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Informacja"), aText);
    }
    // The text goes to the error output as well, so it can still be read there after the box is
    // closed.
    void ShowError(const QString &aText) override
    {
        std::fprintf(stderr, "%s\n", aText.toLocal8Bit().constData());
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Błąd"), aText);
    }
    void ShowWarning(const QString &aText) override
    {
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Ostrzeżenie"), aText);
    }
    bool ShowQuestion(const QString &aText) override
    {
        return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Pytanie"), aText) ==
               QMessageBox::Yes;
    }
    TQuestionAnswer AskYesNoCancel(const QString &aText) override
    {
        const auto answer = QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Pytanie"), aText,
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Whatever is neither Yes nor No counts as Cancel, so a dismissed box never discards
        // changes.
        return answer == QMessageBox::Yes  ? TQuestionAnswer::Yes
               : answer == QMessageBox::No ? TQuestionAnswer::No
                                           : TQuestionAnswer::Cancel;
    }
    QString ChooseFile(TFileDialogKind aKind, const QString &aFilter, const QString &aFileName) override
    {
        // "Opis|*.a;*.b" into Qt's "Opis (*.a *.b)".
        QStringList filters;
        const QStringList parts = aFilter.split(QLatin1Char('|'));
        // Takes the parts in pairs, description then masks, and leaves out a last part without a
        // partner. Masks already written in the description are cut off first: "Obrazy
        // (*.png)|*.png;*.jpg" becomes "Obrazy (*.png *.jpg)", not a name with two bracketed
        // lists.
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            filters << QStringLiteral("%1 (%2)").arg(parts[i].section(QLatin1String(" ("), 0, 0),
                                                     QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
        const QString filter = filters.join(QStringLiteral(";;"));
        return aKind == TFileDialogKind::Open
                   ? QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), aFileName, filter)
                   : QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), aFileName, filter);
    }
    void SetBusy(bool) override {}
};

class TDesignToolWindow : public QWidget
{
public:
    TDesignToolWindow(const QString &aLayout, const QString &aPicture, const QString &aPattern)
    {
        setWindowTitle(QStringLiteral("Projekt wydruku - %1").arg(QFileInfo(aLayout).fileName()));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        FFrame = new TframePrintEditor(this, PrintEditorFrame::TFrameEditorMode::femFull);
        FFrame->SetCanChangePageSize(true);
        layout->addWidget(FFrame, 1);
        auto *bottom = new QHBoxLayout;
        // An empty holder for the frame, which receives it through SetDescParent below. Its
        // stretch of 1 takes the free width of the row and keeps the save button at the right
        // edge.
        auto *desc = new QWidget(this);
        desc->setLayout(new QVBoxLayout);
        desc->layout()->setContentsMargins(0, 0, 0, 0);
        bottom->addWidget(desc, 1);
        auto *save = new QPushButton(QStringLiteral("Zapisz"), this);
        save->setObjectName(QStringLiteral("btnSave"));
        bottom->addWidget(save);
        layout->addLayout(bottom);
        FFrame->SetDescParent(desc);
        connect(save, &QPushButton::clicked, this, &TDesignToolWindow::SaveLayout);
        connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
                &TDesignToolWindow::SaveLayout);
        connect(FFrame, &TframePrintEditor::Modified, this, [this] { FModified = true; });
        FFrame->LoadFromFile(aLayout, aPicture, aPattern.isEmpty() ? aLayout : aPattern);
    }

protected:
    // An ignored event leaves the window open and the event loop running. That happens on Cancel
    // and also when the save asked for fails, so the changes are still there to be saved again.
    void closeEvent(QCloseEvent *aEvent) override
    {
        if (FModified) {
            switch (UserMessages().AskYesNoCancel(QStringLiteral("Zapisać zmiany?"))) {
            case TQuestionAnswer::Yes:
                if (!SaveLayout())
                    return aEvent->ignore();
                break;
            case TQuestionAnswer::No:
                break;
            case TQuestionAnswer::Cancel:
                return aEvent->ignore();
            }
        }
        aEvent->accept();
    }

private:
    // The flag is cleared only after the frame has saved; after a failure closing still asks. The
    // button and the shortcut drop the result, closeEvent depends on it.
    bool SaveLayout()
    {
        if (!FFrame->Save()) {
            UserMessages().ShowError(QStringLiteral("Nie można zapisać projektu wydruku."));
            return false;
        }
        FModified = false;
        return true;
    }

    // Owned by the window as its Qt parent, so it is not deleted here.
    TframePrintEditor *FFrame = nullptr;
    bool FModified = false;
};

} // namespace

int DesignLayout(const QStringList &aArgs)
{
    TDesignToolMessages messages;
    IUserMessages *previous = SetUserMessages(&messages);
    int result = 0;
    {
        // Index 0 holds the command word, so the files start at 1; value() turns a missing picture
        // or pattern into an empty string. The enclosing block destroys the window while the
        // messages are still installed.
        TDesignToolWindow window(aArgs.value(1), aArgs.value(2), aArgs.value(3));
        window.resize(1280, 720);
        window.show();
        result = QApplication::exec();
    }
    // The installed object is a local of this function, so the pointer to it must be replaced
    // before returning.
    SetUserMessages(previous);
    return result;
}
