#pragma once

// The dialogs of the person editor's online tab: a submitted web form in readable lines, the new
// state of an application, and the choice of one registration among several when printing.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QListWidget;
class QPushButton;
class TdmMain;

// The submitted form as the lines the server's field descriptions make of it
// ("SLS_Person_WWWRegForm_GetAll"); malformed or non-array JSON shows no line and no message.
class TfrmPersonWWWDetail final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmPersonWWWDetail)

public:
    explicit TfrmPersonWWWDetail(QWidget *aParent = nullptr);

    void PrepareInterface(const QString &aRegForm, TdmMain *dmMain);
    QStringList Lines() const;

    QListWidget *lbWWW = nullptr;
    QPushButton *btnOk = nullptr;
};

// "Status formularza": the new state of an application: "potwierdzony" (2), "rozpatrzony
// pozytywnie" (3, chosen when the dialog opens) or "odrzucony" (4).
class TfrmPersonWWWState final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmPersonWWWState)

public:
    explicit TfrmPersonWWWState(QWidget *aParent = nullptr);

    // The chosen item's index + 2.
    int State() const;

    QComboBox *ComboBox1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};

// "Wybór wniosku...": one of the applicant's registrations. GUIDList holds "guid=text" lines; the
// combo shows the texts when the dialog is shown and GUID answers the chosen line's guid.
class TfrmWWWRegFormChoice final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmWWWRegFormChoice)

public:
    explicit TfrmWWWRegFormChoice(QWidget *aParent = nullptr);

    QStringList GUIDList;
    // Empty without a choice.
    QString GUID() const;
    void FormShow();

    QComboBox *ComboBox1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *aEvent) override;
};
