// The person editor's messages history: the e-mails and SMS sent to the person, read each time
// the tab is shown, and the chosen message in the preview below the list.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/MessagePreview.h"
#include "ui/widgets/UpdatesLock.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

constexpr int HistoryDataSet = 1;
// The content travels with the row, not shown as a column.
constexpr int ContentRole = Qt::UserRole + 2;

} // namespace

void TframePersonEditor::LoadEmailSmsHistory()
{
    BuildMessagePreview();
    lvEmailSmsHistory->clear();
    CEFWindowParentFrame->clear();
    TdmMain *module = dmMain() ? dmMain() : FPerson->dmMain();
    if (!module)
        return;
    {
        const TUpdatesLock lock(*lvEmailSmsHistory);
        try {
            const auto close = qScopeGuard([module] { module->StoredProcClose(HistoryDataSet); });
            if (!module->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("VELTOVQ_GetEmailSmsHistory"),
                                        QStringLiteral("@driver_id=%1").arg(FPerson->Id()), HistoryDataSet, true))
                return;
            TClientDataSet &rows = *module->CustomDataSet(HistoryDataSet);
            for (rows.First(); !rows.Eof(); rows.Next()) {
                auto *row =
                    new QTreeWidgetItem(lvEmailSmsHistory, {rows.FieldByName(QStringLiteral("Sent")).AsString(),
                                                            rows.FieldByName(QStringLiteral("UserName")).AsString(),
                                                            rows.FieldByName(QStringLiteral("Subject")).AsString()});
                row->setData(0, ContentRole, rows.FieldByName(QStringLiteral("Content")).AsString());
            }
        } catch (const std::exception &) {
            // The data module told the user; the list stays empty.
            lvEmailSmsHistory->clear();
            return;
        }
    }
    if (lvEmailSmsHistory->topLevelItemCount() == 0)
        return;
    lvEmailSmsHistory->resizeColumnToContents(2);
    lvEmailSmsHistory->setCurrentItem(lvEmailSmsHistory->topLevelItem(0));
}

void TframePersonEditor::EmailSmsSelected()
{
    QTreeWidgetItem *row = lvEmailSmsHistory->currentItem();
    if (!row || !row->isSelected())
        return;
    BuildMessagePreview();
    CEFWindowParentFrame->ShowMessage(row->data(0, ContentRole).toString());
}
