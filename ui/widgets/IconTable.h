#pragma once

#include <span>

// The image lists of the shared data module and where each of their images comes from: one table
// of (list, index, picture of the icon theme). The named indices below are the positions in
// their lists; the table keeps them in order.

enum class TImageListId
{
    GlossaryBaseFrame, // 24 x 24 toolbar glyphs of the list frames (normal; disabled and hot are made from them)
    Buttons16,         // 16 x 16 button glyphs
    Messages,          // 16 x 16 message images
    TreeView,          // 16 x 16 tree nodes
    Users,             // 16 x 16 users and groups
    Dialog32,          // 32 x 32 icons of the message dialogs
};

enum TGlossaryGlyph
{
    ggInsert,
    ggEdit,
    ggDelete,
    ggProperties,
    ggRefresh,
    ggFind,
    ggPrint,
    ggPrintPreview,
    ggExport,
    ggFilter,
    ggHistory,
    ggCopy,
    ggFirst,
    ggPrior,
    ggNext,
    ggLast,
    ggSelect,
    ggHelp,
    ggSave,
    ggOpen,
    ggAttachment,
    ggClose,
    ggRemote,
    ggMerge,
    ggCurrency,
    ggCompare,
    ggRestore,
    // The pages' own buttons name these by index (the desk page: 29, 35, 36, 37 and 40).
    ggUp,
    ggDown,
    ggErasePersonalData,
    ggTop,
    ggBottom,
    ggAdd,
    ggRemove,
    ggSelectAll,
    ggExtendValidity,
    ggForms,
    ggSendMessage,
    ggSpreadsheet,
    ggNewFolder,
    ggPeople,
};

enum TButtonGlyph16
{
    bgSave,
    bgCancel,
    bgPrior,
    bgNext,
    bgHelp,
    bgAdd,
    bgRemove,
    bgDelete,
    bgEdit,
    bgRefresh,
    bgFind,
    bgPrint,
    bgOpen,
    bgCopy,
    bgTabClose,
};

// The first four follow TVQMessageType; the system icons of TInfoMessageType are appended by
// the data module and found through InfoMessageImages.
enum TMessageImage
{
    miInformation,
    miTips,
    miWarning,
    miError,
};

enum TTreeViewImage
{
    tiFolder,
    tiFolderOpen,
    tiDocument,
    tiDocumentLocked,
};

// The users-and-groups tree: a group, an active user, an inactive one.
enum TUsersImage
{
    uiGroup,
    uiUser,
    uiInactiveUser,
};

enum TDialogIcon
{
    diWarning,
    diError,
    diInformation,
    diQuestion,
};

struct TIconTableEntry
{
    TImageListId List;
    int Index;
    const char *Picture; // below the theme's folder, e.g. "24x24/actions/document-new.png"
};

// Every entry, each list's in index order.
std::span<const TIconTableEntry> IconTable();
// The resource path of a picture of the table.
const char *IconResourcePrefix();
