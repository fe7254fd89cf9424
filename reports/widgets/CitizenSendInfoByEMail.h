#pragma once

// The window that sends a resident an e-mail or an SMS made from a message template: the
// templates that can be sent to him, the applicant or the resident as recipient, the message with
// its tags filled from his cards and reductions, and sending through the web portal's mail proxy
// or the SMS gateway.
#include "residents/widgets/editor/CitizenSendInfoFrame.h"

#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class THTMLTemplate;
class THTMLTemplateList;
class TMessagePreview;
class TPerson;
class TSmsApisParameters;

class TframeCitizenSendInfoByEMail : public TframeCitizenSendInfo
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCitizenSendInfoByEMail)

public:
    explicit TframeCitizenSendInfoByEMail(QWidget *aParent = nullptr);
    ~TframeCitizenSendInfoByEMail() override;

    void Clear() override;
    // Sends the chosen message; failures are told in an error dialog.
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    // Refuses only when no template has been chosen: there is nothing to send then.
    bool Validate() override;
    void OnFirstPageLoad() override;

    // The message as it will be sent: the chosen template with its tags filled.
    QString Content() const { return fContent; }
    int Kind() const { return fKind; }
    bool CanSendEMail() const { return fCanSendEMail; }
    bool CanSendSMS() const { return fCanSendSMS; }

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    void ReadApplicant();
    void FillTree();
    void ShowNoWayToSend();
    void tvTemplateListChange();
    void CheckAvailability();
    THTMLTemplate *SelectedTemplate() const;
    QPushButton *SaveButton() const;
    // Shows the chosen e-mail (fContent) in the window's message browser or the own preview.
    void ShowEMail();
    QString FilledContent(const THTMLTemplate &aTemplate) const;
    void SendSMS(int aUserId, const QString &aSubject);
    // "Wysłano <what> „<subject>” <to>." in an information box.
    void TellSent(const QString &aWhat, const QString &aSubject, const QString &aTo);

    std::unique_ptr<THTMLTemplateList> fHtmlTemplateList;
    std::unique_ptr<TSmsApisParameters> fSmsParams;
    std::unique_ptr<TPerson> fStoredPerson;
    QString fUrl;
    QString fContent;
    int fKind = 0;
    TPerson *fPerson = nullptr;
    bool fHasOwner = false;
    QString fOwnerEmail;
    QString fOwnerPhone;
    QString fOwnerFirstName;
    QString fOwnerLastName;
    QString fOwnerPesel;
    bool fCanSendEMail = false;
    bool fCanSendSMS = false;
    bool FBrowserInitialized = false;

    QTreeWidget *tvTemplateList = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *panApplicant = nullptr;
    QLineEdit *edApplicant = nullptr;
    QRadioButton *rbApplicant = nullptr;
    QRadioButton *rbCitizen = nullptr;
    QLabel *Panel1 = nullptr;
    QLabel *lbCitizen = nullptr;
    QLabel *panError = nullptr;
    // How many messages a long SMS takes, said before it is sent.
    QLabel *lbSmsParts = nullptr;
    QStackedWidget *previews = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    TMessagePreview *fPreview = nullptr;
};
