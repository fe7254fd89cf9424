#pragma once

// A tree list page as its owning page sees it: a GUI communication object that answers as it is
// told and writes every call into one journal, a page that writes its reloads into the same
// journal (reloading rebuilds the filter tree, as the list pages do), and rows whose searchable
// text is their first column.
#include "core/objects/BaseGUICommunication.h"
#include "core/objects/BasicClasses.h"
#include "ui/lists/BaseLPCTreeViewFrame.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include <QStringList>
#include <QTreeView>
#include <QTreeWidget>

#include <initializer_list>

class TTestGUICommunication final : public TBaseGUICommunication
{
public:
    explicit TTestGUICommunication(QStringList &aJournal) : FJournal(aJournal) {}

    bool InsertNew() override { return Record(QStringLiteral("InsertNew"), InsertAnswer); }
    bool EditItem() override
    {
        ++EditCalls;
        if (EditCalls < RepeatEditTimes)
            if (auto *frame = qobject_cast<TframeLPCBaseTreeView *>(BaseLPCTreeViewFrame()))
                frame->EditAgain = true;
        return Record(QStringLiteral("EditItem"), EditAnswer);
    }
    void ShowItemProperty() override { Record(QStringLiteral("ShowItemProperty"), true); }
    bool Delete() override { return Record(QStringLiteral("Delete"), DeleteAnswer); }
    void OtherButtonClick() override { Record(QStringLiteral("OtherButtonClick"), true); }
    void OtherButton2Click() override { Record(QStringLiteral("OtherButton2Click"), true); }
    void OtherButton3Click() override { Record(QStringLiteral("OtherButton3Click"), true); }
    void ListDblClick() override { Record(QStringLiteral("ListDblClick"), true); }
    bool CanInsertNew() override { return CanInsert; }
    bool CanEditItem() override { return CanEdit; }
    bool CanDeleteItem() override { return CanDelete; }
    bool CanShowItemProperty() override { return CanShowProperty; }
    bool CanShowChangeCompanyPanel() override { return false; }
    QString GetReloadListParams() override { return QString(); }

    bool InsertAnswer = true;
    bool EditAnswer = true;
    bool DeleteAnswer = true;
    bool CanInsert = true;
    bool CanEdit = true;
    bool CanDelete = true;
    bool CanShowProperty = true;
    // The editor asks to be opened again until it has been opened this many times.
    int RepeatEditTimes = 0;
    int EditCalls = 0;
    // The item's Tag at each call.
    QList<int> ItemTags;

private:
    bool Record(const QString &aCall, bool aAnswer)
    {
        FJournal.append(aCall);
        ItemTags.append(DataBaseItem() ? DataBaseItem()->Tag() : 0);
        return aAnswer;
    }

    QStringList &FJournal;
};

// The owning page: a reload rebuilds the filter tree from the page's filter preparation.
class TTestListPage : public QObject, public ILPCListPage
{
public:
    TTestListPage(TframeLPCBaseTreeView &aFrame, QStringList &aJournal) : FFrame(aFrame), FJournal(aJournal) {}

    void Reload(bool aDontChangeFilter, bool aIsInsert) override
    {
        FJournal.append(QStringLiteral("Reload(%1,%2)").arg(aDontChangeFilter).arg(aIsInsert));
        if (FFrame.FilterPrepareProc) {
            FFrame.FilterPrepareProc();
            FFrame.TreeViewFrame()->SetShowFilter(true);
        }
    }
    bool ReloadItem() override
    {
        FJournal.append(QStringLiteral("ReloadItem"));
        return ReloadItemAnswer;
    }
    void SelectItemId(int aId) override { FJournal.append(QStringLiteral("SelectItemId(%1)").arg(aId)); }
    int SelectedListItemId() const override { return SelectedId; }

    bool ReloadItemAnswer = true;
    int SelectedId = 0;

private:
    TframeLPCBaseTreeView &FFrame;
    QStringList &FJournal;
};

// Rows whose first column is also the text they are searched by.
inline void LoadRows(TframeTreeViewWithSearch &aFrame, std::initializer_list<const char *> aTexts)
{
    aFrame.SetColsLength(1);
    aFrame.Cols()[0].Caption = QStringLiteral("Nazwa");
    aFrame.ApplyCols();
    aFrame.DatabaseItemToStr = [](TTreeNodeData *aData, QString &aStr) {
        if (const auto *row = dynamic_cast<TUserNodeData *>(aData))
            aStr = row->Data.value(0);
    };
    TTreeNodeDataList rows;
    int id = 0;
    for (const char *text : aTexts) {
        auto row = std::make_unique<TUserNodeData>(++id);
        row->Data = QStringList{QString::fromUtf8(text)};
        rows.push_back(std::move(row));
    }
    aFrame.Model().Clear();
    aFrame.Model().AppendTopLevel(std::move(rows));
}

// The texts of the top-level rows the tree shows.
inline QStringList ShownRows(const TframeTreeViewWithSearch &aFrame)
{
    QStringList shown;
    for (int row = 0; row < aFrame.Model().rowCount(); ++row)
        if (!aFrame.Tree()->isRowHidden(row, QModelIndex()))
            shown.append(aFrame.Model().Text(aFrame.Model().index(row, 0), 0));
    return shown;
}

// A filter entry appended to aList under aParent; aWithFunction gives it a function that passes
// every row.
inline TTreeViewFilterItem *AddFilter(TTreeViewFilterList &aList, const char *aCaption,
                                      TTreeViewFilterItem *aParent = nullptr, bool aWithFunction = false)
{
    auto entry = std::make_unique<TTreeViewFilterItem>(aParent);
    entry->Caption = QString::fromUtf8(aCaption);
    if (aWithFunction)
        entry->FilterFunction = [](int, TTreeViewFilterItem *) { return true; };
    aList.push_back(std::move(entry));
    return aList.back().get();
}
