#pragma once

// The person editor's online tab for residents and persons refused a card: the applicant who
// manages the person ("PLAN_Driver_ApplicantForPerson", shown when it is someone else), and the
// person's web registrations and applications (documents of action types 201 to 300) with their
// type, date, description and state. "Właściwości pozycji" (or a double click) shows the submitted
// form in readable lines; "Edytuj status" sets an application's state on its document, which
// reaches the server with the person's save; the registration form itself (201) keeps its state.
#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDatabaseItemList;
class TdmMain;
class TfrmPersonWWWDetail;
class TfrmPersonWWWState;
class TPersonDocument;

// The names of document action types by id.
using TDocTypeNames = QList<QPair<int, QString>>;

// The names of the web registration types among aDocuments: the document's own type when it has
// a name, else the dictionary's entry (the cache, else the server).
TDocTypeNames WebRegistrationTypeNames(const TDatabaseItemList &aDocuments, TdmMain *admMain);

class TframePersonWWW final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePersonWWW)

public:
    explicit TframePersonWWW(QWidget *aParent = nullptr);

    // aDocuments: the person's documents (the frame keeps pointers to them); aRegForm: the person's
    // own registration form, shown for an item without a document.
    void PrepareInterface(int aPersonId, TDatabaseItemList *aDocuments, const QString &aRegForm, TdmMain *admMain,
                          const TDocTypeNames &aDocTypeList, bool aReadOnly);

    void Button1Click();
    void tbtnDocPropertiesClick();
    void ToolButton1Click();

    int ApplicantId() const { return fApplicantId; }
    TPersonDocument *DocumentOf(QTreeWidgetItem *aItem) const;

    // How the dialogs are shown (tests answer them); by default modally.
    std::function<void(TfrmPersonWWWDetail &)> ExecDetail;
    std::function<bool(TfrmPersonWWWState &)> ExecState;
    // Told after a document's state was changed (the editor then has something to save).
    std::function<void()> OnStateChanged;

    QWidget *panApplicant = nullptr;
    QLineEdit *edApplicantFirstName = nullptr;
    QLineEdit *edApplicantLastName = nullptr;
    QLineEdit *edApplicantPesel = nullptr;
    QPushButton *Button1 = nullptr;
    QTreeWidget *lvDocuments = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *tbtnDocProperties = nullptr;

private:
    void ReadApplicant(int aPersonId);

    QString fRegForm;
    TdmMain *fdmMain = nullptr;
    int fApplicantId = 0;
};
