/*
 * Sends a resident, or the applicant on his behalf, one message made from a stored template.
 * Preparing the window settles which channels work, which person object is used and who can be
 * reached, and only then fills the template tree; when the tree stays empty, the window turns into
 * a notice that nothing can be sent. Choosing a template loads its content, fills the tags into
 * fContent and shows the result, and that same fContent is what saving sends. fKind, the two
 * recipient buttons and the owner fields together decide whether the save button is enabled.
 */
#include "reports/widgets/CitizenSendInfoByEMail.h"

#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/app/MainDM.h"
#include "core/lpc/LPCVQUrlAddressParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/lpc/SmsApisParameters.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "reports/model/DBHTMLTemplates.h"
#include "reports/model/HTMLTemplates.h"
#include "reports/model/MessageTags.h"
#include "residents/model/Person.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/editor/MessagePreview.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"

#include <QDate>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// The general-purpose data set the applicant is read into.
constexpr int SendInfoOwnerDataSet = 1;
// Bit 1 of the flags: the person in memory is the one to send to; else the stored one is read.
constexpr int SendInfoPersonInMemoryFlag = 1;
// Holds a template's address as a void pointer, so a node must not be used after the templates
// that FillTree took from fHtmlTemplateList are gone.
constexpr int SendInfoTemplateRole = Qt::UserRole + 1;

const QString NoWayToSendText =
    QStringLiteral("Brak możliwości wysyłania wiadomości.\r\nBrak danych kontaktowych (e-mail, telefon lub tel. "
                   "komórkowy).");

// Gathers the person's names, cards and reductions into a plain structure for the tag replacement.
// A missing list leaves its part empty, and list items of another type are skipped.
TMessageRecipient SendInfoRecipient(const TPerson &aPerson)
{
    TMessageRecipient recipient;
    recipient.FirstName = aPerson.FirstName();
    recipient.LastName = aPerson.LastName();
    if (TDatabaseItemList *cards = aPerson.EmCardPassangerList()) {
        for (TDatabaseItem *item : *cards) {
            const auto *assignment = dynamic_cast<const TEmCardXPassanger *>(item);
            if (!assignment)
                continue;
            TMessageCard card;
            card.PrintDesc = assignment->PrintDesc();
            // An assignment without a card still gets an entry, with an empty number.
            card.CardNumber = assignment->EMcard() ? assignment->EMcard()->CardNumber() : QString();
            card.BarCode = assignment->BarCode();
            card.ValidToDate = assignment->ValidToDate();
            card.DeliveryDate = assignment->DeliveryDate();
            recipient.Cards.append(card);
        }
    }
    if (TDatabaseItemList *reductions = aPerson.PersonReductionList()) {
        for (TDatabaseItem *item : *reductions) {
            const auto *reduction = dynamic_cast<const TPersonReduction *>(item);
            if (!reduction)
                continue;
            recipient.Reductions.append({reduction->ReductionName(), reduction->ValidTo(), reduction->RedValidTo()});
        }
    }
    return recipient;
}

// The logged-in clerk's id, or 1 when nobody with an id is logged in.
int SendInfoUserId()
{
    const TDatabaseItem *user = CurrentUser();
    return user && user->Id() > 0 ? user->Id() : 1;
}

// Empty when nobody is logged in or the current user object is not a TUser; the employee tag is
// then filled with an empty name.
QString SendInfoUserName()
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    return user ? user->Name() : QString();
}

} // namespace

TframeCitizenSendInfoByEMail::TframeCitizenSendInfoByEMail(QWidget *aParent)
    : TframeCitizenSendInfo(aParent), fHtmlTemplateList(Create<THTMLTemplateList>()),
      fSmsParams(std::make_unique<TSmsApisParameters>())
{
    // The plain frame's own label and layout give way to the window's own.
    if (auto *plain = findChild<QLabel *>(QStringLiteral("labelCitizen")))
        plain->hide();
    // A widget accepts only one layout, so the inherited one must go before the QVBoxLayout at the
    // end can be installed. Deleting a layout does not delete the widgets it arranged, which is
    // why the old label is hidden separately.
    delete layout();

    tvTemplateList = new QTreeWidget;
    tvTemplateList->setObjectName(QStringLiteral("tvTemplateList"));
    tvTemplateList->setHeaderHidden(true);
    tvTemplateList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTemplateList->setMinimumWidth(120);

    auto *right = new QWidget;
    panApplicant = new QWidget(right);
    panApplicant->setObjectName(QStringLiteral("panApplicant"));
    edApplicant = new QLineEdit(panApplicant);
    edApplicant->setObjectName(QStringLiteral("edApplicant"));
    edApplicant->setReadOnly(true);
    rbApplicant = new QRadioButton(panApplicant);
    rbApplicant->setObjectName(QStringLiteral("rbApplicant"));
    rbCitizen = new QRadioButton(panApplicant);
    rbCitizen->setObjectName(QStringLiteral("rbCitizen"));
    auto *applicantLayout = new QVBoxLayout(panApplicant);
    applicantLayout->addWidget(new QLabel(QStringLiteral("Wnoskodawca"), panApplicant));
    applicantLayout->addWidget(edApplicant);
    applicantLayout->addWidget(new QLabel(QStringLiteral("Wyslij wiadomość do:"), panApplicant));
    applicantLayout->addWidget(rbApplicant);
    applicantLayout->addWidget(rbCitizen);

    auto *header = new QWidget(right);
    Panel1 = new QLabel(QStringLiteral("     Podgląd"), header);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    QFont bold = Panel1->font();
    bold.setBold(true);
    Panel1->setFont(bold);
    lbCitizen = new QLabel(header);
    lbCitizen->setObjectName(QStringLiteral("lbCitizen"));
    lbCitizen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 4, 4, 4);
    headerLayout->addWidget(Panel1, 1);
    headerLayout->addWidget(lbCitizen);

    panError = new QLabel(right);
    panError->setObjectName(QStringLiteral("panError"));
    panError->setStyleSheet(QStringLiteral("QLabel { background: #c00000; color: white; padding: 4px; }"));
    panError->setWordWrap(true);
    panError->hide();

    lbSmsParts = new QLabel(right);
    lbSmsParts->setObjectName(QStringLiteral("lbSmsParts"));
    lbSmsParts->setWordWrap(true);
    lbSmsParts->hide();

    previews = new QStackedWidget(right);
    Memo1 = new QPlainTextEdit(previews);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    fPreview = new TMessagePreview(previews);
    fPreview->setObjectName(QStringLiteral("MessagePreview"));
    previews->addWidget(fPreview);
    previews->addWidget(Memo1);
    // The area the window's message browser sits in, in front while it shows an e-mail.
    previews->addWidget(CEFWindowParentFrame);
    previews->setCurrentWidget(fPreview);

    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(panApplicant);
    rightLayout->addWidget(header);
    rightLayout->addWidget(panError);
    rightLayout->addWidget(lbSmsParts);
    rightLayout->addWidget(previews, 1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(tvTemplateList);
    Splitter1->addWidget(right);
    // Only the right side has a stretch factor, so extra width goes to the message and not to the
    // tree. The start sizes 233 and 567 add up to the 800 pixels of the resize below.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({233, 567});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);
    resize(800, 600);

    connect(tvTemplateList, &QTreeWidget::currentItemChanged, this, [this] { tvTemplateListChange(); });
    // The clicked signal comes from the user only: setChecked() in DoPrepareInterface does not
    // raise it, so no check runs while the window is still being prepared.
    connect(rbApplicant, &QRadioButton::clicked, this, [this] { CheckAvailability(); });
    connect(rbCitizen, &QRadioButton::clicked, this, [this] { CheckAvailability(); });
}

// Defined here because the header only forward-declares the types held by unique_ptr, and
// destroying them needs the complete types.
TframeCitizenSendInfoByEMail::~TframeCitizenSendInfoByEMail() = default;

void TframeCitizenSendInfoByEMail::Clear() {}

void TframeCitizenSendInfoByEMail::OnFirstPageLoad()
{
    // From now on ShowEMail may be given the message browser. Nothing in this class sets the flag
    // back, so it also holds when the frame is prepared again.
    FBrowserInitialized = true;
}

void TframeCitizenSendInfoByEMail::ShowEMail()
{
    // In the window's message browser once it has loaded its first page; else, and beside
    // "NoChromiumOnStart.ini", in the preview of our own. Neither runs the message's scripts
    // nor fetches what it names.
    if (ShowInMessageBrowser(BaseEditorForm(), FBrowserInitialized, *CEFWindowParentFrame, fContent))
        return;
    // Brought to the front explicitly, since an SMS chosen earlier leaves Memo1 as the current
    // page.
    fPreview->ShowMessage(fContent);
    previews->setCurrentWidget(fPreview);
}

// Finds the button by its object name in the surrounding editor window. The result is null when
// there is no such window or button, so each caller tests it.
QPushButton *TframeCitizenSendInfoByEMail::SaveButton() const
{
    TfrmBaseEditor *form = BaseEditorForm();
    return form ? form->findChild<QPushButton *>(QStringLiteral("bitbtnSave")) : nullptr;
}

// Resets what an earlier use left behind, then works in a fixed order: channels, person,
// applicant, recipient buttons, template tree. Each step reads what the one before it has set.
void TframeCitizenSendInfoByEMail::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    // The plain frame's preparation only names the resident in its own label.
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    const TBusyCursor busy;
    fHasOwner = false;
    fOwnerEmail.clear();
    fOwnerPhone.clear();
    fOwnerFirstName.clear();
    fOwnerLastName.clear();
    fOwnerPesel.clear();
    edApplicant->clear();
    panApplicant->hide();
    // An auto-exclusive radio button that is checked cannot be unchecked by setChecked(false), so
    // exclusivity is lifted for a moment. Both buttons start disabled and are enabled only once a
    // contact is found.
    for (QRadioButton *button : {rbApplicant, rbCitizen}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
        button->setEnabled(false);
    }
    panError->hide();
    fContent.clear();
    fKind = 0;
    fUrl.clear();
    tvTemplateList->clear();
    fCanSendEMail = false;
    fCanSendSMS = false;

    try {
        LoadLPCParameters(*fSmsParams);
    } catch (const std::exception &e) {
        // Without the gateway's settings nothing is offered: the clerk is told why.
        UserMessages().ShowError(QString::fromUtf8(e.what()));
        ShowNoWayToSend();
        return;
    }
    fUrl = GetUrlAddress();
    // The portal address is the whole condition for e-mail: without it SendMail has nowhere to go.
    fCanSendEMail = !fUrl.isEmpty();
    // Without the API an SMS leaves through SendMail as well, as the end of SendSMS shows.
    // CanSendSMS is therefore told whether e-mail works, and fCanSendEMail has to be settled
    // first.
    try {
        // Through the API the server sends with the gateway's account, which a clerk's program
        // never reads: the set need only say that SMS go that way.
        fCanSendSMS = fSmsParams->global_SmsAPI() == 1 &&
                      (fSmsParams->serverSMS_useAPI() || fSmsParams->CanSendSMS(fCanSendEMail));
    } catch (const std::exception &) {
        // Settings that cannot be evaluated switch off SMS only; e-mail stays on offer.
        fCanSendSMS = false;
    }
    auto *person = dynamic_cast<TPerson *>(ADatabaseItem);
    if ((fCanSendEMail || fCanSendSMS) && person) {
        // fPerson is moved to the passed person before the stored copy is released, so it does not
        // go on pointing at a deleted object from an earlier preparation.
        fPerson = person;
        fStoredPerson.reset();
        if (!person->GetFlag(SendInfoPersonInMemoryFlag) && person->Id() > 0) {
            fStoredPerson = TPerson::CreateWithType(person->GetPersonType());
            fStoredPerson->SetdmMain(dmMain() ? dmMain() : person->dmMain());
            // fPerson moves to the fresh copy only after a successful read. If the read fails, the
            // window goes on with the person it was given. fStoredPerson owns the copy, while
            // fPerson only points to one of the two.
            if (fStoredPerson->ReadFromDatabase(person->Id()))
                fPerson = fStoredPerson.get();
        }
        const QString names = fPerson->FirstName() + QLatin1Char(' ') + fPerson->LastName();
        lbCitizen->setText(fPerson->PESEL().isEmpty()
                               ? QStringLiteral("mieszkaniec ") + names
                               : QStringLiteral("mieszkaniec (%1) %2").arg(fPerson->PESEL(), names));
        // Has to run after fPerson is final, because it asks for that person's applicant, and
        // before the default recipient is chosen, because it may enable rbApplicant.
        ReadApplicant();

        QString text = QStringLiteral("mieszkańca");
        const QString email = fPerson->Email();
        if (!email.isEmpty()) {
            text += QStringLiteral(" email: ") + email;
            rbCitizen->setEnabled(true);
        }
        // The mobile number wins over the other phone, the same preference SendSMS states when it
        // passes both numbers on.
        const QString phone = !fPerson->MobilePhone().isEmpty() ? fPerson->MobilePhone() : fPerson->Phone();
        if (!phone.isEmpty()) {
            if (!email.isEmpty())
                text += QLatin1Char(',');
            text += QStringLiteral(" tel.: ") + phone;
            rbCitizen->setEnabled(true);
        }
        rbCitizen->setText(text);
        // The resident is the default recipient; the applicant is preselected only when the
        // resident has neither e-mail nor phone. With no one reachable, nothing is checked and the
        // tree is not filled.
        if (rbCitizen->isEnabled())
            rbCitizen->setChecked(true);
        else if (rbApplicant->isEnabled())
            rbApplicant->setChecked(true);
        if (rbCitizen->isChecked() || rbApplicant->isChecked())
            FillTree();
    }
    // One test catches every way of having nothing to offer: no working channel, an item that is
    // not a person, no contact data, a failed template read or no template that fits.
    if (tvTemplateList->topLevelItemCount() == 0)
        ShowNoWayToSend();
}

// Reads the applicant of fPerson and describes him on the form. Having no data module, no row or a
// failed read all end the same way: "brak wnioskodawcy" and a disabled button.
void TframeCitizenSendInfoByEMail::ReadApplicant()
{
    QString text = QStringLiteral("wnioskodawcy");
    TdmMain *module = dmMain() ? dmMain() : fPerson->dmMain();
    if (module) {
        try {
            // Set up before the open so that the data set, shared by number, is closed on each way
            // out of the block, an exception included.
            const auto close = qScopeGuard([module] { module->StoredProcClose(SendInfoOwnerDataSet); });
            if (module->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("Person_GetOwner"),
                                       QStringLiteral("@driver_id=%1").arg(fPerson->Id()), SendInfoOwnerDataSet,
                                       true)) {
                TClientDataSet &rows = *module->CustomDataSet(SendInfoOwnerDataSet);
                rows.First();
                // A column the server does not return reads as empty, and so does one holding only
                // blanks, so the checks below need no separate case for either. Only the first row
                // is used.
                const auto column = [&rows](const char *aName) {
                    const TField *field = rows.FindField(QLatin1String(aName));
                    return field ? field->AsString().trimmed() : QString();
                };
                if (!rows.Eof()) {
                    fOwnerFirstName = column("FirstName");
                    fOwnerLastName = column("LastName");
                    fOwnerEmail = column("Email");
                    fOwnerPhone = column("Phone");
                    fOwnerPesel = column("PESEL");
                    // A row naming nobody (a server answering one for a person without an
                    // applicant) is no applicant.
                    fHasOwner = !(fOwnerFirstName.isEmpty() && fOwnerLastName.isEmpty() && fOwnerEmail.isEmpty() &&
                                  fOwnerPhone.isEmpty() && fOwnerPesel.isEmpty());
                }
            }
        } catch (const std::exception &) {
            // The data module showed its error; the window goes on without an applicant.
        }
    }
    if (fHasOwner) {
        const QString names = fOwnerFirstName + QLatin1Char(' ') + fOwnerLastName;
        edApplicant->setText(fOwnerPesel.isEmpty() ? names : QStringLiteral("(%1) %2").arg(fOwnerPesel, names));
        // One contact of either sort is enough to enable the button. Whether it suits the chosen
        // template is decided later in CheckAvailability.
        if (!fOwnerEmail.isEmpty()) {
            text += QStringLiteral(" email: ") + fOwnerEmail;
            rbApplicant->setEnabled(true);
        }
        if (!fOwnerPhone.isEmpty()) {
            if (!fOwnerEmail.isEmpty())
                text += QLatin1Char(',');
            text += QStringLiteral(" tel.: ") + fOwnerPhone;
            rbApplicant->setEnabled(true);
        }
    } else {
        // An exception in the middle of reading can leave some of these filled while fHasOwner is
        // still false. They are emptied because FillTree, CheckAvailability and the sending code
        // look at the strings and not at the flag.
        fOwnerFirstName.clear();
        fOwnerLastName.clear();
        fOwnerEmail.clear();
        fOwnerPhone.clear();
        fOwnerPesel.clear();
        edApplicant->setText(QStringLiteral("brak wnioskodawcy"));
        text += QStringLiteral(" (brak)");
    }
    rbApplicant->setText(text);
    panApplicant->show();
}

// Builds two levels: group captions at the top and templates below them. Only the lower nodes
// carry a template pointer, and SelectedTemplate relies on that.
void TframeCitizenSendInfoByEMail::FillTree()
{
    // The texts are left out of this read and fetched one by one when a template is chosen. A
    // failed read leaves the tree empty, which DoPrepareInterface answers with the notice.
    if (!fHtmlTemplateList->ReadFromDatabase(QStringLiteral("{\"WithContent\":0}")))
        return;
    // A channel is open when either of the two people can use it, not just the one selected. If
    // the resident has only a phone and the applicant only an e-mail address, templates of both
    // kinds are listed; choosing an e-mail one with the resident selected then makes
    // CheckAvailability show its error and disable saving.
    const bool smsAllowed =
        fCanSendSMS && (!fPerson->MobilePhone().isEmpty() || !fPerson->Phone().isEmpty() || !fOwnerPhone.isEmpty());
    const bool emailAllowed = fCanSendEMail && (!fPerson->Email().isEmpty() || !fOwnerEmail.isEmpty());
    for (const THTMLTemplateGroup &group : fHtmlTemplateList->SendingGroups(emailAllowed, smsAllowed)) {
        auto *top = new QTreeWidgetItem(tvTemplateList, {group.Caption});
        for (THTMLTemplate *item : group.Templates) {
            auto *node = new QTreeWidgetItem(top, {item->Name()});
            node->setData(0, SendInfoTemplateRole, QVariant::fromValue(static_cast<void *>(item)));
            // The system's notices about cards that soon run out.
            if (THTMLTemplate::IsCardExpiryNotice(item->Id()))
                node->setForeground(0, QBrush(Qt::blue));
        }
    }
    tvTemplateList->expandAll();
}

// Turns the window into a plain notice: what belongs to choosing and sending is hidden, and the
// header label carries the text.
void TframeCitizenSendInfoByEMail::ShowNoWayToSend()
{
    panApplicant->hide();
    Panel1->setText(NoWayToSendText);
    // The text has two lines where the header normally has one, so the label needs the extra
    // height.
    Panel1->setMinimumHeight(Panel1->sizeHint().height() + 10);
    if (TfrmBaseEditor *form = BaseEditorForm())
        form->HideBtnSave = true;
    if (QPushButton *save = SaveButton())
        save->hide();
    tvTemplateList->hide();
    // Handle 1 is the bar between the tree and the right side; handle 0 of a QSplitter is always
    // hidden. With the tree gone there is nothing left to drag.
    Splitter1->handle(1)->hide();
}

// Null both when nothing is selected and when a group caption is, since a caption has no parent
// node and holds no template.
THTMLTemplate *TframeCitizenSendInfoByEMail::SelectedTemplate() const
{
    const QTreeWidgetItem *node = tvTemplateList->currentItem();
    if (!node || !node->parent())
        return nullptr;
    return static_cast<THTMLTemplate *>(node->data(0, SendInfoTemplateRole).value<void *>());
}

// Works on the loaded content, so the caller fetches it first, and it needs fPerson to be set. The
// template itself keeps its tags, so it can be filled again.
QString TframeCitizenSendInfoByEMail::FilledContent(const THTMLTemplate &aTemplate) const
{
    TMessageTagOptions options;
    options.Employee = SendInfoUserName();
    options.Today = QDate::currentDate();
    // Tells the tag replacement whether the text is HTML; only the e-mail kind counts as such.
    options.Html = aTemplate.Kind() == THTMLTemplate::KindEMail;
    // Dates in the residents' messages as the program shows them everywhere.
    options.DateFormat = DateDisplayFormat();
    return ReplaceMessageTags(aTemplate.Content(), SendInfoRecipient(*fPerson), options);
}

void TframeCitizenSendInfoByEMail::tvTemplateListChange()
{
    // Moving to a group caption stops here, so fContent, fKind and the preview keep the last
    // template. Validate and GetValuesFromInterface therefore look at the tree again before
    // anything is sent.
    THTMLTemplate *chosen = SelectedTemplate();
    if (!chosen || !fPerson)
        return;
    const TBusyCursor busy;
    // Fetched on the first choice and kept in the template, so coming back to it needs no further
    // read. The result is ignored because an empty fContent already stops the sending.
    if (chosen->Content().isEmpty())
        (void)TDBHTMLTemplate::GetContent(*chosen);
    fKind = chosen->Kind();
    fContent = FilledContent(*chosen);
    lbSmsParts->hide();
    if (fKind == THTMLTemplate::KindEMail) {
        ShowEMail();
    } else {
        // A copy, since replace() changes the string in place and fContent must stay as it will be
        // sent. It also leaves bare LF line ends for the count below, where each is widened to CR
        // LF.
        QString text = fContent;
        Memo1->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        previews->setCurrentWidget(Memo1);
        // Sent with CR LF line ends, as the gateway gets it.
        const int parts = SmsPartCount(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
        if (parts > 1) {
            lbSmsParts->setText(
                QStringLiteral("Wiadomość jest dłuższa niż jeden SMS: zostanie wysłana w %1 częściach.").arg(parts));
            lbSmsParts->show();
        }
    }
    CheckAvailability();
}

// Compares the kind of the chosen message with what the selected recipient has. It runs after a
// change of template or of recipient, since either can make the pair impossible. An empty message
// means the pair can be sent.
void TframeCitizenSendInfoByEMail::CheckAvailability()
{
    if (!fPerson)
        return;
    QString message;
    // Before a template is chosen fKind is 0, neither branch applies, and the save button stays
    // enabled; Validate then deals with the missing choice.
    if (fKind == THTMLTemplate::KindEMail) {
        if (rbApplicant->isChecked() && fOwnerEmail.isEmpty())
            message = QStringLiteral("Brak możliwości wysłania wiadomości e-mail do wnioskodawcy.");
        else if (rbCitizen->isChecked() && fPerson->Email().isEmpty())
            message = QStringLiteral("Brak możliwości wysłania wiadomości e-mail do mieszkańca.");
    } else if (fKind == THTMLTemplate::KindSMS) {
        if (rbApplicant->isChecked() && fOwnerPhone.isEmpty())
            message = QStringLiteral("Brak możliwości wysłania SMS-a do wnioskodawcy.");
        else if (rbCitizen->isChecked() && fPerson->Phone().isEmpty() && fPerson->MobilePhone().isEmpty())
            message = QStringLiteral("Brak możliwości wysłania SMS-a do mieszkańca.");
    }
    panError->setText(message);
    panError->setVisible(!message.isEmpty());
    // The button is disabled as well as the reason shown, because the sending code does not repeat
    // this comparison.
    if (QPushButton *save = SaveButton())
        save->setEnabled(message.isEmpty());
}

// Asks only whether there is a message. Whether the recipient can be reached is kept in check by
// CheckAvailability through the save button.
bool TframeCitizenSendInfoByEMail::Validate()
{
    // "Wyślij" with no template chosen would close the window having sent nothing.
    if (!SelectedTemplate() || fContent.isEmpty())
        return TframeCitizenSendInfo::Validate();
    return true;
}

// Sending happens here, at the point where an editor frame would normally copy its fields into the
// item; the item itself is not touched.
void TframeCitizenSendInfoByEMail::GetValuesFromInterface(TDatabaseItem *)
{
    const QTreeWidgetItem *node = tvTemplateList->currentItem();
    if (!node || !node->parent() || fContent.isEmpty() || !fPerson)
        return;
    const int userId = SendInfoUserId();
    // The template's name, as shown in the tree, serves as the subject.
    const QString subject = node->text(0);
    if (fKind == THTMLTemplate::KindEMail) {
        // Recorded for the resident; mailed to the applicant when the clerk chose him.
        const QString address = rbApplicant->isChecked() ? fOwnerEmail : QString();
        QString why;
        if (!TDBHTMLTemplate::SendMail(fPerson->Id(), userId, fContent, subject, fUrl, address, &why)) {
            const QString failed = QStringLiteral("Nie udało się wysłać wiadomości pocztą elektroniczną.");
            UserMessages().ShowError(why.isEmpty() ? failed : failed + QLatin1Char('\n') + why);
        } else {
            TellSent(QStringLiteral("wiadomość e-mail"), subject,
                     QStringLiteral("na adres ") + (address.isEmpty() ? fPerson->Email() : address));
        }
    } else if (fKind == THTMLTemplate::KindSMS && fSmsParams->global_SmsAPI() == 1) {
        SendSMS(userId, subject);
    }
}

// Has two routes that share the choice of number: directly through the gateway's API, or as a mail
// sent through the portal. Each ends in one message to the clerk, either an error or a
// confirmation.
void TframeCitizenSendInfoByEMail::SendSMS(int aUserId, const QString &aSubject)
{
    const QString failed = QStringLiteral("Nie udało się wysłać wiadomości SMS-em.");
    if (!fCanSendSMS)
        return;
    // The SMS goes to the recipient the clerk chose; it is recorded for the resident.
    const QString number = rbApplicant->isChecked() ? SmsNumber(fOwnerPhone, QString())
                                                    : SmsNumber(fPerson->MobilePhone(), fPerson->Phone());
    // No usable number came out of the chosen recipient's phones, so this ends before either route
    // is tried.
    if (number.isEmpty()) {
        UserMessages().ShowError(failed);
        return;
    }
    const QString sender = fSmsParams->global_Sender().trimmed();
    if (fSmsParams->serverSMS_useAPI()) {
        QString text = fContent;
        // Done in two steps so that an existing CR LF does not become CR CR LF. "A\r\nB\nC" first
        // becomes "A\nB\nC" and then "A\r\nB\r\nC": 7 characters, the same form
        // tvTemplateListChange counted the parts from.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const TSmsSendOutcome outcome = TDBHTMLTemplate::SendSmsesThroughApi(
            *fSmsParams, {TSentSMS{number, fPerson->Id()}}, aUserId, text, aSubject);
        if (!outcome.Sent)
            UserMessages().ShowError(outcome.Message.isEmpty() ? failed : failed + QLatin1Char('\n') + outcome.Message);
        else
            TellSent(QStringLiteral("SMS"), aSubject, QStringLiteral("na numer ") + number);
        return;
    }
    // On the mail route the subject line carries the delivery data, as "klucz: ..., numer: ...,
    // nadawca: ...", with the last part left out when no sender is set. The body is the message
    // itself. The clerk's confirmation still names aSubject, not this line.
    QString subject = QStringLiteral("klucz: ") + fSmsParams->serverSMS_key() + QStringLiteral(", numer: ") + number;
    if (!sender.isEmpty())
        subject += QStringLiteral(", nadawca: ") + sender;
    if (!TDBHTMLTemplate::SendMail(fPerson->Id(), aUserId, fContent, subject, fUrl))
        UserMessages().ShowError(failed);
    else
        TellSent(QStringLiteral("SMS"), aSubject, QStringLiteral("na numer ") + number);
}

// All three values go into one arg() call, which fills them in a single pass: a template name that
// itself contains "%1" is shown as it is.
void TframeCitizenSendInfoByEMail::TellSent(const QString &aWhat, const QString &aSubject, const QString &aTo)
{
    // The window closes on "Wyślij": the clerk is told what went where.
    UserMessages().ShowInformation(QStringLiteral("Wysłano %1 \u201E%2\u201D %3.").arg(aWhat, aSubject, aTo));
}
