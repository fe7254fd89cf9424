#pragma once

#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFileAttachment;
class TFileAttachmentManager;

// The attachments of a document inside its editor: the owner's files with buttons to add, delete
// and open them, on any owner through its TFileAttachmentManager. A new file is uploaded as soon
// as it is chosen; the editor checks before saving that it reached the server
// (FileAttachmentsAllowSave).
// A document frame holding the attachments panel aPanel grows, and its window with it, when the
// panel reaches below the frame (its list unfolded); the window by aWindowExtra more. aBusy is the
// frame's own flag against the resize events this makes.
void GrowFrameToAttachmentPanel(QWidget &aFrame, const QWidget &aPanel, bool &aBusy, int aWindowExtra = 0);

class TframeFileAttachmentsEditor : public QWidget
{
    Q_OBJECT

public:
    enum TActionTag
    {
        tagAdd = 1,
        tagDel = 3,
        tagOpen = 4,
    };

    explicit TframeFileAttachmentsEditor(QWidget *aParent = nullptr);

    TFileAttachmentManager *FileAttachmentManager() const { return FFileAttachmentManager; }
    void SetFileAttachmentManager(TFileAttachmentManager *aValue) { FFileAttachmentManager = aValue; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool aValue);
    int EditorHeight() const { return FEditorHeight; }
    // Keeps the given height less the top panel's.
    void SetEditorHeight(int aValue);

    // Fills the list and shows it (owners set EditorHeight to their panel's height first).
    void Initialize();
    void LoadFileAttachments();
    void AddAttachment();
    void DelAttachment();
    void OpenAttachment();
    void ShowAttachmentsPanel();
    void UpdateActions();
    // The attachment of the selected row, nullptr when none.
    TFileAttachment *SelectedAttachment() const;

private:
    void ActExecute(QAction *aAction);
    // Whether the server can keep attachments; says why not when it cannot.
    bool CheckAttachmentsDirectory();
    QTreeWidgetItem *AddListItem(TFileAttachment *aAttachment);

    TFileAttachmentManager *FFileAttachmentManager = nullptr;
    bool FReadOnly = false;
    int FEditorHeight = 0;

    QFrame *pAlwaysVisible;
    QFrame *pFileAttachments;
    QToolButton *bbFileAttachmentsHasAny;
    QToolButton *bbFileAttachmentsIsEmpty;
    QTreeWidget *lvFiles;
    QAction *actShow;
    QAction *actAdd;
    QAction *actDel;
    QAction *actOpen;
};
