/*
 * Serves a constant table that ties each position in an image list to a picture path, together
 * with the resource folder those paths start from. The table is grouped by list, and within a
 * group the indices run from 0 upward without a gap or repeat, in the order of the matching enum.
 * Code that fills a list by appending in table order therefore gets the right positions, because
 * TImageList::Add answers the next free index. A new glyph needs its enum value and its row at the
 * same place in both; a row out of order would shift the appended pictures.
 */
#include "ui/widgets/IconTable.h"

namespace {

using L = TImageListId;

// The one index table. A picture must exist in the theme at that size: the icon tests load
// every entry.
constexpr TIconTableEntry Table[] = {
    {L::GlossaryBaseFrame, ggInsert, "24x24/actions/document-new.png"},
    {L::GlossaryBaseFrame, ggEdit, "24x24/apps/accessories-text-editor.png"},
    {L::GlossaryBaseFrame, ggDelete, "24x24/actions/edit-delete.png"},
    {L::GlossaryBaseFrame, ggProperties, "24x24/actions/document-properties.png"},
    {L::GlossaryBaseFrame, ggRefresh, "24x24/actions/view-refresh.png"},
    {L::GlossaryBaseFrame, ggFind, "24x24/actions/edit-find.png"},
    {L::GlossaryBaseFrame, ggPrint, "24x24/actions/document-print.png"},
    {L::GlossaryBaseFrame, ggPrintPreview, "24x24/actions/document-print-preview.png"},
    {L::GlossaryBaseFrame, ggExport, "24x24/actions/document-save-as.png"},
    {L::GlossaryBaseFrame, ggFilter, "24x24/actions/system-search.png"},
    {L::GlossaryBaseFrame, ggHistory, "24x24/mimetypes/x-office-calendar.png"},
    {L::GlossaryBaseFrame, ggCopy, "24x24/actions/edit-copy.png"},
    {L::GlossaryBaseFrame, ggFirst, "24x24/actions/go-first.png"},
    {L::GlossaryBaseFrame, ggPrior, "24x24/actions/go-previous.png"},
    {L::GlossaryBaseFrame, ggNext, "24x24/actions/go-next.png"},
    {L::GlossaryBaseFrame, ggLast, "24x24/actions/go-last.png"},
    {L::GlossaryBaseFrame, ggSelect, "24x24/actions/go-jump.png"},
    {L::GlossaryBaseFrame, ggHelp, "24x24/apps/help-browser.png"},
    {L::GlossaryBaseFrame, ggSave, "24x24/actions/document-save.png"},
    {L::GlossaryBaseFrame, ggOpen, "24x24/actions/document-open.png"},
    {L::GlossaryBaseFrame, ggAttachment, "24x24/status/mail-attachment.png"},
    {L::GlossaryBaseFrame, ggClose, "24x24/actions/system-log-out.png"},
    {L::GlossaryBaseFrame, ggRemote, "24x24/places/network-server.png"},
    {L::GlossaryBaseFrame, ggMerge, "24x24/actions/edit-paste.png"},
    {L::GlossaryBaseFrame, ggCurrency, "24x24/apps/accessories-calculator.png"},
    {L::GlossaryBaseFrame, ggCompare, "24x24/actions/edit-find-replace.png"},
    {L::GlossaryBaseFrame, ggRestore, "24x24/actions/edit-undo.png"},
    {L::GlossaryBaseFrame, ggUp, "24x24/actions/go-up.png"},
    {L::GlossaryBaseFrame, ggDown, "24x24/actions/go-down.png"},
    {L::GlossaryBaseFrame, ggErasePersonalData, "24x24/actions/edit-clear.png"},
    {L::GlossaryBaseFrame, ggTop, "24x24/actions/go-top.png"},
    {L::GlossaryBaseFrame, ggBottom, "24x24/actions/go-bottom.png"},
    {L::GlossaryBaseFrame, ggAdd, "24x24/actions/list-add.png"},
    {L::GlossaryBaseFrame, ggRemove, "24x24/actions/list-remove.png"},
    {L::GlossaryBaseFrame, ggSelectAll, "24x24/actions/edit-select-all.png"},
    {L::GlossaryBaseFrame, ggExtendValidity, "24x24/actions/appointment-new.png"},
    {L::GlossaryBaseFrame, ggForms, "24x24/mimetypes/x-office-document.png"},
    {L::GlossaryBaseFrame, ggSendMessage, "24x24/actions/mail-message-new.png"},
    {L::GlossaryBaseFrame, ggSpreadsheet, "24x24/mimetypes/x-office-spreadsheet.png"},
    {L::GlossaryBaseFrame, ggNewFolder, "24x24/actions/folder-new.png"},
    {L::GlossaryBaseFrame, ggPeople, "24x24/apps/system-users.png"},

    {L::Buttons16, bgSave, "16x16/actions/document-save.png"},
    {L::Buttons16, bgCancel, "16x16/actions/process-stop.png"},
    {L::Buttons16, bgPrior, "16x16/actions/go-previous.png"},
    {L::Buttons16, bgNext, "16x16/actions/go-next.png"},
    {L::Buttons16, bgHelp, "16x16/apps/help-browser.png"},
    {L::Buttons16, bgAdd, "16x16/actions/list-add.png"},
    {L::Buttons16, bgRemove, "16x16/actions/list-remove.png"},
    {L::Buttons16, bgDelete, "16x16/actions/edit-delete.png"},
    {L::Buttons16, bgEdit, "16x16/apps/accessories-text-editor.png"},
    {L::Buttons16, bgRefresh, "16x16/actions/view-refresh.png"},
    {L::Buttons16, bgFind, "16x16/actions/edit-find.png"},
    {L::Buttons16, bgPrint, "16x16/actions/document-print.png"},
    {L::Buttons16, bgOpen, "16x16/actions/document-open.png"},
    {L::Buttons16, bgCopy, "16x16/actions/edit-copy.png"},
    {L::Buttons16, bgTabClose, "16x16/actions/process-stop.png"},

    {L::Messages, miInformation, "16x16/status/dialog-information.png"},
    {L::Messages, miTips, "16x16/apps/help-browser.png"},
    {L::Messages, miWarning, "16x16/status/dialog-warning.png"},
    {L::Messages, miError, "16x16/status/dialog-error.png"},

    {L::TreeView, tiFolder, "16x16/places/folder.png"},
    {L::TreeView, tiFolderOpen, "16x16/status/folder-open.png"},
    {L::TreeView, tiDocument, "16x16/mimetypes/text-x-generic.png"},
    {L::TreeView, tiDocumentLocked, "16x16/actions/system-lock-screen.png"},

    {L::Users, uiGroup, "16x16/apps/system-users.png"},
    {L::Users, uiUser, "16x16/emotes/face-smile.png"},
    {L::Users, uiInactiveUser, "16x16/actions/system-lock-screen.png"},

    {L::Dialog32, diWarning, "32x32/status/dialog-warning.png"},
    {L::Dialog32, diError, "32x32/status/dialog-error.png"},
    {L::Dialog32, diInformation, "32x32/status/dialog-information.png"},
    {L::Dialog32, diQuestion, "32x32/apps/help-browser.png"},
};

} // namespace

// An index means something only together with its list: 0 is ggInsert in GlossaryBaseFrame, bgSave
// in Buttons16 and diWarning in Dialog32, while miWarning in Messages is 2. The picture is no key
// either, since bgCancel and bgTabClose share process-stop.png. A lookup has to compare both list
// and index.
std::span<const TIconTableEntry> IconTable()
{
    // The span views the array without copying it. The array and its picture strings live as long
    // as the program, so callers may keep the span or its pointers and have nothing to free.
    return Table;
}

// The prefix ends in a slash and the table's pictures begin without one, so the two join as they
// stand: the row of bgCopy gives ":/icons/tango/16x16/actions/edit-copy.png". The leading colon
// makes this a Qt resource path. ResourceImage accepts such a path and first looks for the same
// name with ".pixels" appended.
const char *IconResourcePrefix()
{
    return ":/icons/tango/";
}
