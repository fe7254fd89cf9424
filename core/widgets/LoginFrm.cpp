/*
 * Runs the log-on dialog from the list of earlier names to the accepted session. The constructor
 * builds the controls, resets the current user and fills the name list; the destructor writes that
 * list back. OK, cancel and closing all arrive in done(), which decides whether the dialog may
 * close. For OK it passes the typed values to LogIn(), which works on the shared current user and
 * the data module's connection, and shows a refusal in place.
 */
#include "core/widgets/LoginFrm.h"

#include "core/config/AppEnvironment.h"
#include "core/app/Globals.h"
#include "core/config/LastLoggedUsers.h"
#include "core/app/MainDM.h"
#include "core/util/ProductVersionUtil.h"
#include "core/users/Users.h"
#include "platform/strings/StrUtils.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(TdmMain *admMain, QWidget *aParent, const TRegistryRoots &aRoots)
    : QDialog(aParent), fdmMain(admMain), FRoots(aRoots)
{
    // Must come first: the lines below use the control pointers, which are null until then.
    BuildControls();
    FedPassword->clear();
    FcbLogin->setEditText(QString());
    FlMessage->clear();
    setWindowTitle(ApplicationTitle() + QStringLiteral(" - logowanie"));

    // An existing current user object is emptied and kept; one is created only when there is none.
    if (TDatabaseItem *user = CurrentUser())
        user->Clear();
    else
        SetCurrentUser(Create<TUser>());

    FcbLogin->clear();
    for (const QString &stored : ReadLastLoggedUsers(FRoots)) {
        const QString login = Trim(stored);
        // Duplicates are compared whole and with case, so "jan" and "Jan" both stay in the list
        // while a second "jan" is dropped.
        if (!login.isEmpty() && FcbLogin->findText(login, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            FcbLogin->addItem(login);
    }
    // Adding the first item to an empty combo box selects it and puts its text in the edit field,
    // so the field is emptied again.
    FcbLogin->setEditText(QString());
    FlbProductVersion->setText(ApplicationTitle() + QStringLiteral(" wersja ") + GetProductVersion());
}

// The combo box is still alive here, because Qt deletes child widgets only after this body. Items
// are saved from the top: with ten stored names and a new one inserted at 0, the eleventh item
// falls off.
TfrmLogin::~TfrmLogin()
{
    QStringList logins;
    for (int i = 0; i < LastLoggedUsersCount && i < FcbLogin->count(); ++i)
        logins.append(FcbLogin->itemText(i));
    WriteLastLoggedUsers(logins, FRoots);
}

void TfrmLogin::BuildControls()
{
    FpLeft = new QFrame(this);
    FpLeft->setObjectName(QStringLiteral("pLeft"));
    FImage = new QLabel(FpLeft);
    FlbProductVersion = new QLabel(FpLeft);
    FlbProductVersion->setObjectName(QStringLiteral("lbProductVersion"));
    FlbProductVersion->setWordWrap(true);
    FbitbtnHelp = new QPushButton(QStringLiteral("?"), FpLeft);
    FbitbtnHelp->setObjectName(QStringLiteral("bitbtnHelp"));
    FbitbtnHelp->setToolTip(QStringLiteral("Pomoc"));
    // An auto-default button takes over Enter when focused; without this, Enter could ask for help
    // instead of pressing OK.
    FbitbtnHelp->setAutoDefault(false);
    auto *leftLayout = new QVBoxLayout(FpLeft);
    leftLayout->addWidget(FImage);
    leftLayout->addStretch();
    leftLayout->addWidget(FlbProductVersion);
    leftLayout->addWidget(FbitbtnHelp, 0, Qt::AlignLeft);

    FpClient = new QFrame(this);
    FpClient->setObjectName(QStringLiteral("pClient"));
    FlbLogoin = new QLabel(QStringLiteral("Nazwa użytkownika"), FpClient);
    FlbLogoin->setObjectName(QStringLiteral("lbLogoin"));
    FlbPasswoerd = new QLabel(QStringLiteral("Hasło"), FpClient);
    FlbPasswoerd->setObjectName(QStringLiteral("lbPasswoerd"));
    FcbLogin = new QComboBox(FpClient);
    FcbLogin->setObjectName(QStringLiteral("cbLogin"));
    FcbLogin->setEditable(true);
    // Enter in the field adds no item; names join the list only through the constructor and
    // RememberTypedLogin().
    FcbLogin->setInsertPolicy(QComboBox::NoInsert);
    FcbLogin->setMinimumWidth(220);
    FedPassword = new QLineEdit(FpClient);
    FedPassword->setObjectName(QStringLiteral("edPassword"));
    FedPassword->setEchoMode(QLineEdit::Password);
    FbitbtnOk = new QPushButton(QStringLiteral("OK"), FpClient);
    FbitbtnOk->setObjectName(QStringLiteral("bitbtnOk"));
    FbitbtnOk->setDefault(true);
    FpMsgBox = new QFrame(FpClient);
    FpMsgBox->setObjectName(QStringLiteral("pMsgBox"));
    FlMessage = new QLabel(FpMsgBox);
    FlMessage->setObjectName(QStringLiteral("lMessage"));
    FlMessage->setWordWrap(true);
    FlMessage->setAlignment(Qt::AlignCenter);
    auto *messageLayout = new QVBoxLayout(FpMsgBox);
    messageLayout->addWidget(FlMessage);

    auto *clientLayout = new QGridLayout(FpClient);
    clientLayout->addWidget(FlbLogoin, 0, 0);
    clientLayout->addWidget(FcbLogin, 0, 1);
    clientLayout->addWidget(FlbPasswoerd, 1, 0);
    clientLayout->addWidget(FedPassword, 1, 1);
    clientLayout->addWidget(FbitbtnOk, 2, 1, Qt::AlignRight);
    clientLayout->addWidget(FpMsgBox, 3, 0, 1, 2);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(FpLeft);
    layout->addWidget(FpClient, 1);

    // The left panel is built first, yet the keyboard follows the client panel: name, password,
    // OK, then help.
    setTabOrder(FcbLogin, FedPassword);
    setTabOrder(FedPassword, FbitbtnOk);
    setTabOrder(FbitbtnOk, FbitbtnHelp);

    connect(FbitbtnOk, &QPushButton::clicked, this, &QDialog::accept);
    // The context is read at the click, so a value set after construction still counts.
    connect(FbitbtnHelp, &QPushButton::clicked, this, [this] { Q_EMIT HelpRequested(FHelpContext); });
}

void TfrmLogin::showEvent(QShowEvent *aEvent)
{
    QDialog::showEvent(aEvent);
    // The clerk starts typing at once: into the name, or into the password when the name is
    // already there.
    if (Trim(FcbLogin->currentText()).isEmpty())
        FcbLogin->setFocus(Qt::OtherFocusReason);
    else
        FedPassword->setFocus(Qt::OtherFocusReason);
}

// The login has to be set before Logon(), which is given only the password. Without a data module
// the connection step is skipped.
bool TfrmLogin::LogIn(const QString &AUser, const QString &APassword, QString &aMessage)
{
    TUser *user = CurrentTUser();
    if (!user) {
        SetCurrentUser(Create<TUser>());
        user = CurrentTUser();
    }
    user->SetLogin(Trim(AUser));
    if (fdmMain && !fdmMain->OpenConnection())
        return false;
    return user->Logon(APassword, aMessage);
}

// Known codes become fixed texts, and an empty message reads the same as "-2". Anything else is
// shown unchanged, so a refusal may also carry its own wording.
QString TfrmLogin::RefusalMessage(const QString &aMessage)
{
    if (aMessage == QLatin1String("-1"))
        return QStringLiteral("BRAK POŁĄCZENIA Z SERWEREM.\r\nPROSZĘ SPRÓBOWAĆ PÓŹNIEJ LUB\r\n"
                              "SKONTAKTOWAĆ SIĘ Z FIRMĄ CORVANTI");
    if (aMessage == QLatin1String("-2") || aMessage.isEmpty())
        return QStringLiteral("BŁĘDNA NAZWA UŻYTKOWNIKA LUB HASŁO!!!");
    if (aMessage == QLatin1String("-3"))
        return QStringLiteral("NIEDOZWOLONE WYWOŁANIE METODY!");
    if (aMessage == QLatin1String("-4"))
        return QStringLiteral("WYCZERPANY LIMIT SESJI!");
    return aMessage;
}

void TfrmLogin::ShowMessage(const QString &aText, bool aSuccess)
{
    const QString current = FlMessage->text();
    // Text is appended after a space, so the caller clears the label to start a new message.
    FlMessage->setText(current.isEmpty() ? aText : current + QLatin1Char(' ') + aText);
    const QString style = aSuccess ? QStringLiteral("color: green;") : QStringLiteral("color: red;");
    FpMsgBox->setStyleSheet(style);
    FlMessage->setStyleSheet(style);
}

// A new name goes to the top, trimmed: " jan " is listed as "jan". A name already listed keeps its
// place.
void TfrmLogin::RememberTypedLogin()
{
    const QString typed = FcbLogin->currentText();
    const QString login = Trim(typed);
    if (login.isEmpty() || FcbLogin->findText(login, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    FcbLogin->insertItem(0, login);
    // Inserting may move the current item; the typed text stays what the user sees.
    FcbLogin->setEditText(typed);
}

// The dialog stays open whenever this returns without calling QDialog::done(). The name is
// remembered before the outcome is known, so cancelled and refused attempts add it too.
void TfrmLogin::done(int r)
{
    FpMsgBox->setStyleSheet(QString());
    FlMessage->clear();
    RememberTypedLogin();
    if (r != QDialog::Accepted) {
        QDialog::done(r);
        return;
    }
    const QString login = FcbLogin->currentText();
    const QString password = FedPassword->text();
    // Trimming serves only this test: a password of spaces alone is turned down here, while any
    // other goes to LogIn() with its spaces.
    if (Trim(login).isEmpty() || Trim(password).isEmpty()) {
        ShowMessage(QStringLiteral("PODAJ NAZWĘ UŻYTKOWNIKA I HASŁO!"), false);
        return;
    }
    QString message;
    if (LogIn(login, password, message)) {
        ShowMessage(QStringLiteral("OK"), true);
        QDialog::done(r);
        return;
    }
    ShowMessage(RefusalMessage(message), false);
    // Each refused attempt ends with the connection closed, and the next LogIn() asks for it to be
    // opened again.
    if (fdmMain)
        fdmMain->CloseConnection();
}

bool TfrmLogin::Execute(TdmMain &admMain, int aHelpContext)
{
    // The dialog lives on the stack, so its destructor has stored the names by the time the caller
    // gets the result.
    TfrmLogin dialog(&admMain);
    dialog.SetHelpContext(aHelpContext);
    return dialog.exec() == QDialog::Accepted;
}
