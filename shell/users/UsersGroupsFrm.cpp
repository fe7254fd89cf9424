/*
 * Assembles the dialog around an embedded users-and-groups page and gives that page its context
 * before telling it to load. The constructor does all the work in order: menu, header, page
 * settings, bottom bar, size and position, and the loading of the tree last. The page keeps the
 * user as a bare pointer, so the caller's user object must outlive the dialog.
 */
#include "shell/users/UsersGroupsFrm.h"

#include "core/users/Users.h"
#include "core/widgets/InterfaceFont.h"
#include "shell/params/editors/EditLPCParameter.h"
#include "shell/users/UsersGroupsFrame.h"
#include "ui/editors/EditorHeader.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int FormMargin = 5;

} // namespace

TfrmUsersGroups::TfrmUsersGroups(QWidget *aOwner, TUser *aCurrentUser, int aAuthentication, int aApplicationID)
    : QDialog(aOwner), FMenu(new QMenuBar(this)), FPasswordParams(new QAction(QStringLiteral("Parametry hasła"), this)),
      FFrame(new TframeUsersGroups(this)), FOk(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("frmUsersGroups"));
    setWindowTitle(DialogCaption);
    QFont font = InterfaceFont();
    font.setPixelSize(11);
    setFont(font);

    FMenu->setNativeMenuBar(false);
    FPasswordParams->setObjectName(QStringLiteral("actPasswordParams"));
    QAction *menuEntry = FMenu->addAction(QStringLiteral("&Parametry hasła"));
    // The menu entry only forwards to FPasswordParams, so a click in the menu and a trigger
    // through actPasswordParams() run the same handler.
    connect(menuEntry, &QAction::triggered, FPasswordParams, &QAction::trigger);
    connect(FPasswordParams, &QAction::triggered, this, [] { EditLPCParameter(PasswordParamsSet); });

    auto *header = new TEditorHeader(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 3, 3, 3);
    QLabel *title = TEditorHeader::NewTitleLabel(header);
    title->setText(DialogCaption);
    headerLayout->addWidget(title, 1);

    FFrame->SetApplicationID(aApplicationID);
    // Without a logged-in user the page gets a null data module instead of a null pointer being
    // dereferenced here.
    FFrame->SetdmMain(aCurrentUser ? aCurrentUser->dmMain() : nullptr);
    FFrame->SetAuthentication(aAuthentication);
    FFrame->SetCurrentUser(aCurrentUser);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pBottom"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(10, 5, 10, 5);
    FOk->setObjectName(QStringLiteral("btnOk"));
    FOk->setMinimumSize(100, 36);
    // The Cancel button: Escape closes the dialog, Enter does not.
    FOk->setAutoDefault(false);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(FOk);
    // "OK" only closes: every change has been written by its own editor.
    connect(FOk, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The outer layout has no margins, so the menu and bottom bar reach the dialog's edges; only
    // the header and page, in the nested body layout, are inset.
    layout->setMenuBar(FMenu);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(FormMargin, FormMargin, FormMargin, 0);
    body->setSpacing(FormMargin);
    body->addWidget(header);
    body->addWidget(FFrame, 1);
    layout->addLayout(body, 1);
    layout->addWidget(bottom);

    // The size is set first because the centring reads size(). On a free area of 1920 x 1040
    // starting at 0,0 the corner lands at (1920 - 794) / 2 = 563 and (1040 - 574) / 2 = 233.
    // Without a primary screen only the size is applied.
    resize(794, 574);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));

    // Comes after the four setters, so the page already has its data module, user, login mode and
    // application id when it loads.
    FFrame->PrepareInterface();
}

TfrmUsersGroups::~TfrmUsersGroups() = default;
