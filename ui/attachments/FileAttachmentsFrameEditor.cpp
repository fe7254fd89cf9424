/*
 * Lists the files of a TFileAttachmentManager in a panel that unfolds below a narrow button strip,
 * and lets the user add, delete and open them. The manager has to be set before Initialize, which
 * loads the rows, settles the height and unfolds the panel. Each row keeps a plain pointer to its
 * attachment, and SelectedAttachment turns the selected row back into that pointer for the
 * actions. UpdateActions derives the enabled state of the buttons from the read-only flag, the
 * manager and the selection, so it has to run after a change to one of them.
 * GrowFrameToAttachmentPanel is a separate helper for frames that hold such a panel.
 */
#include "ui/attachments/FileAttachmentsFrameEditor.h"

#include "core/app/MainDM.h"
#include "core/attachments/FileAttachmentManager.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "ui/widgets/DeferredIcon.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used both as the fixed height of the strip and as the part SetEditorHeight subtracts, so the two
// stay in step.
constexpr int TopPanelHeight = 28;

// Sorts the rows by the attachment's modification stamp, the newest first.
class TAttachmentRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The comparison is turned round on purpose: a row stamped 45000.5 is "less" than one stamped
    // 44999.0, so an ascending sort puts it first. The sort column is ignored, since the stamp is
    // kept in the data of column 0.
    bool operator<(const QTreeWidgetItem &aOther) const override
    {
        const double mine = data(0, Qt::UserRole + 1).toDouble();
        const double theirs = aOther.data(0, Qt::UserRole + 1).toDouble();
        return mine > theirs;
    }
};

// The default action gives the button its icon, tool tip, enabled state and click, so enabling or
// disabling the action is enough. A tool tip of the button's own has to be set after this call, as
// the constructor does for the two strip buttons.
QToolButton *ActionButton(QWidget *aParent, const char *aName, QAction *aAction)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(QLatin1String(aName));
    button->setDefaultAction(aAction);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

// The tag travels in the action's data, where ActExecute reads it to choose the operation; actShow
// has tag 0 because it is connected directly to its own slot.
QAction *MakeAction(QObject *aParent, const char *aName, const QString &aText, const char *aIcon, int aTag)
{
    auto *action =
        new QAction(ResourceIcon(QStringLiteral(":/icons/tango/16x16/") + QLatin1String(aIcon)), aText, aParent);
    action->setObjectName(QLatin1String(aName));
    action->setData(aTag);
    return action;
}

} // namespace

// The panel's geometry is relative to its parent, so aPanel should be a direct child of aFrame for
// the comparison to hold. A panel at top 200 with height 244 has bottom() 443; in a frame 300
// high, d is 443 + 1 - 300 = 144, and the window grows by 144 plus aWindowExtra.
void GrowFrameToAttachmentPanel(QWidget &aFrame, const QWidget &aPanel, bool &aBusy, int aWindowExtra)
{
    if (aBusy)
        return;
    aBusy = true;
    // Clears the flag on each way out, including the early return below; left set, it would block
    // later calls for good.
    const auto done = qScopeGuard([&aBusy] { aBusy = false; });
    const int d = aPanel.geometry().bottom() + 1 - aFrame.height();
    // The layout keeps the panel inside the frame; only a panel reaching below it grows both.
    if (d <= 0)
        return;
    aFrame.resize(aFrame.width(), aFrame.height() + d);
    QWidget *window = aFrame.parentWidget() ? aFrame.parentWidget()->window() : nullptr;
    if (window && window != &aFrame)
        window->resize(window->width(), window->height() + d + aWindowExtra);
}

TframeFileAttachmentsEditor::TframeFileAttachmentsEditor(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("frameFileAttachmentsEditor"));
    resize(329, 244);
    actShow = MakeAction(this, "actShow", QStringLiteral("Załączniki"), "status/mail-attachment.png", 0);
    actAdd = MakeAction(this, "actAdd", QStringLiteral("Dodaj"), "actions/list-add.png", tagAdd);
    actDel = MakeAction(this, "actDel", QStringLiteral("Usuń"), "actions/list-remove.png", tagDel);
    actOpen = MakeAction(this, "actOpen", QStringLiteral("Otwórz"), "actions/document-open.png", tagOpen);
    for (QAction *action : {actAdd, actDel, actOpen})
        connect(action, &QAction::triggered, this, [this, action]() { ActExecute(action); });
    connect(actShow, &QAction::triggered, this, &TframeFileAttachmentsEditor::ShowAttachmentsPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pAlwaysVisible = new QFrame(this);
    pAlwaysVisible->setObjectName(QStringLiteral("pAlwaysVisible"));
    pAlwaysVisible->setFixedHeight(TopPanelHeight);
    auto *top = new QHBoxLayout(pAlwaysVisible);
    top->setContentsMargins(2, 2, 2, 2);
    bbFileAttachmentsHasAny = ActionButton(pAlwaysVisible, "bbFileAttachmentsHasAny", actShow);
    // Set after ActionButton, since assigning the default action replaces the button's tool tip
    // with the action's.
    bbFileAttachmentsHasAny->setToolTip(QStringLiteral("Naciśnij aby edytować załączniki"));
    bbFileAttachmentsIsEmpty = ActionButton(pAlwaysVisible, "bbFileAttachmentsIsEmpty", actShow);
    bbFileAttachmentsIsEmpty->setToolTip(QStringLiteral("Brak załaczników, aby dodać naciśnij"));
    top->addWidget(bbFileAttachmentsHasAny);
    top->addWidget(bbFileAttachmentsIsEmpty);
    top->addStretch();
    layout->addWidget(pAlwaysVisible);

    pFileAttachments = new QFrame(this);
    pFileAttachments->setObjectName(QStringLiteral("pFileAttachments"));
    pFileAttachments->hide();
    auto *panel = new QVBoxLayout(pFileAttachments);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    auto *header = new QLabel(QStringLiteral("Załączniki"), pFileAttachments);
    header->setObjectName(QStringLiteral("pHeader"));
    header->setFixedHeight(17);
    panel->addWidget(header);
    auto *body = new QHBoxLayout;
    auto *buttons = new QFrame(pFileAttachments);
    buttons->setObjectName(QStringLiteral("Panel1"));
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(ActionButton(buttons, "bbAdd", actAdd));
    column->addWidget(ActionButton(buttons, "bbDel", actDel));
    column->addWidget(ActionButton(buttons, "bbOpen", actOpen));
    column->addStretch();
    body->addWidget(buttons);
    lvFiles = new QTreeWidget(pFileAttachments);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setRootIsDecorated(false);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Data")});
    lvFiles->setColumnWidth(0, 250);
    lvFiles->setColumnWidth(1, 100);
    connect(lvFiles, &QTreeWidget::itemSelectionChanged, this, &TframeFileAttachmentsEditor::UpdateActions);
    // A double click follows the same rule as the button: it does nothing while actOpen is
    // disabled, as for an attachment whose Id is not above 0.
    connect(lvFiles, &QTreeWidget::itemDoubleClicked, this, [this]() {
        if (actOpen->isEnabled())
            actOpen->trigger();
    });
    body->addWidget(lvFiles, 1);
    panel->addLayout(body, 1);
    layout->addWidget(pFileAttachments, 1);

    // Leaves FEditorHeight at -28, the mark by which Initialize knows that no owner has given a
    // height. UpdateActions reads the selection of lvFiles, so it can run only after the list has
    // been created.
    SetEditorHeight(0);
    UpdateActions();
}

void TframeFileAttachmentsEditor::SetReadOnly(bool aValue)
{
    FReadOnly = aValue;
    UpdateActions();
}

// A height of 244 is kept as 216, the room left for the unfolded panel; EditorHeight() returns
// this reduced number and not the one passed in.
void TframeFileAttachmentsEditor::SetEditorHeight(int aValue)
{
    FEditorHeight = aValue - TopPanelHeight;
}

void TframeFileAttachmentsEditor::Initialize()
{
    LoadFileAttachments();
    // No owner has set a height, so the widget's present one is taken: at 244 high, 216 is kept.
    // This must come before ShowAttachmentsPanel, which adds FEditorHeight to the parent.
    if (FEditorHeight == -TopPanelHeight)
        SetEditorHeight(height());
    ShowAttachmentsPanel();
}

// The tree owns the row, but the row does not own the attachment: UserRole holds a bare pointer
// for SelectedAttachment, and UserRole + 1 the stamp as a number for sorting. Name and stamp are
// copied here, so a later change of the attachment shows only after the list is loaded again.
QTreeWidgetItem *TframeFileAttachmentsEditor::AddListItem(TFileAttachment *aAttachment)
{
    auto *item = new TAttachmentRow(lvFiles);
    item->setText(0, QFileInfo(aAttachment->Name()).fileName());
    item->setToolTip(0, item->text(0));
    item->setText(1, DateDisplayText(aAttachment->Modified()));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(aAttachment)));
    item->setData(0, Qt::UserRole + 1, aAttachment->Modified().Value());
    return item;
}

// Rebuilds the rows from the manager, leaving out attachments marked as deleted; without a manager
// the list is just emptied. Sorting happens once at the end, so a row that AddAttachment appends
// later stays last until the next load.
void TframeFileAttachmentsEditor::LoadFileAttachments()
{
    lvFiles->clear();
    if (FFileAttachmentManager) {
        for (int i = 0; i < FFileAttachmentManager->Count(); ++i) {
            TFileAttachment *attachment = FFileAttachmentManager->GetItem(i);
            if (!attachment->Deleted())
                AddListItem(attachment);
        }
    }
    lvFiles->sortItems(0, Qt::AscendingOrder);
    for (int column = 0; column < lvFiles->columnCount(); ++column)
        lvFiles->resizeColumnToContents(column);
    UpdateActions();
}

TFileAttachment *TframeFileAttachmentsEditor::SelectedAttachment() const
{
    const QList<QTreeWidgetItem *> selected = lvFiles->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return static_cast<TFileAttachment *>(selected.first()->data(0, Qt::UserRole).value<void *>());
}

// The isVisibleTo test tells whether the panel itself is still folded, even when the whole editor
// is not on screen yet. It has to come before show(), and it keeps a second call from adding the
// height again: a parent frame 28 high with FEditorHeight 216 gets a minimum of 244 once.
void TframeFileAttachmentsEditor::ShowAttachmentsPanel()
{
    if (auto *parent = qobject_cast<QFrame *>(parentWidget()); parent && !pFileAttachments->isVisibleTo(this))
        parent->setMinimumHeight(parent->height() + FEditorHeight);
    pFileAttachments->show();
    bbFileAttachmentsHasAny->hide();
    bbFileAttachmentsIsEmpty->hide();
}

// Opening stays possible in read-only mode, but needs an attachment with an Id above 0.
// SetFileAttachmentManager does not call this, so the list must be loaded or the actions updated
// after a new manager is set.
void TframeFileAttachmentsEditor::UpdateActions()
{
    const TFileAttachment *selected = SelectedAttachment();
    actAdd->setEnabled(!FReadOnly && FFileAttachmentManager);
    actDel->setEnabled(!FReadOnly && selected);
    actOpen->setEnabled(selected && selected->Id() > 0);
}

// A missing main data module counts as a directory that cannot be written, so the user gets the
// same message. Adding, deleting and opening all stop when this returns false.
bool TframeFileAttachmentsEditor::CheckAttachmentsDirectory()
{
    TdmMain *dm = GlobaldmMain();
    if (dm && dm->IsAttachmentsDirectoryWriteable())
        return true;
    UserMessages().ShowError(QStringLiteral("Niepoprawna konfiguracja zapisywania załączników na serwerze! "
                                            "Skontaktuj się z administratorem systemu."));
    return false;
}

void TframeFileAttachmentsEditor::ActExecute(QAction *aAction)
{
    switch (aAction->data().toInt()) {
    case tagAdd:
        AddAttachment();
        break;
    case tagDel:
        DelAttachment();
        break;
    case tagOpen:
        OpenAttachment();
        break;
    default:
        break;
    }
}

// The directory is checked before the file dialog, so the user does not pick a file in vain. The
// stamp must be set before AddListItem, which copies it into the row for display and sorting.
void TframeFileAttachmentsEditor::AddAttachment()
{
    if (!FFileAttachmentManager || !CheckAttachmentsDirectory())
        return;
    const QString fileName =
        UserMessages().ChooseFile(TFileDialogKind::Open, QStringLiteral("Wszystkie pliki|*.*"), QString());
    if (fileName.isEmpty())
        return;
    TFileAttachment *attachment = FFileAttachmentManager->Add(fileName);
    // A file added here is modified now: its row shows the stamp until the server's own replaces it.
    if (attachment->Modified().Value() == 0)
        attachment->SetModified(Now());
    attachment->UploadAttachment(true, false);
    QTreeWidgetItem *item = AddListItem(attachment);
    // The name column widens to the new file's name, as the list's own names are shown whole.
    lvFiles->resizeColumnToContents(0);
    lvFiles->setCurrentItem(item);
    UpdateActions();
}

void TframeFileAttachmentsEditor::DelAttachment()
{
    TFileAttachment *attachment = SelectedAttachment();
    if (!FFileAttachmentManager || !attachment || !CheckAttachmentsDirectory())
        return;
    if (!UserMessages().ShowQuestion(QStringLiteral("Usunąć wpis?")))
        return;
    // The row goes first because it holds a bare pointer to the attachment: removing it can change
    // the selection and run UpdateActions, which reads the selected attachment and must not meet
    // one already passed to Delete.
    delete lvFiles->selectedItems().first();
    FFileAttachmentManager->Delete(attachment);
    UpdateActions();
}

void TframeFileAttachmentsEditor::OpenAttachment()
{
    TFileAttachment *attachment = SelectedAttachment();
    if (!attachment || !CheckAttachmentsDirectory())
        return;
    attachment->LoadAttachment(true, true, false);
}
