#pragma once

// The tree browse frame of the list pages with a test GUI communication object and a test page
// that write every call into one journal.
#include "tests/support/RecordingUserMessages.h"
#include "tests/ui/lists/LPCTreeFixture.h"
#include "ui/lists/BaseLPCTreeViewFrame.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class BaseLPCTreeView : public ::testing::Test
{
protected:
    BaseLPCTreeView()
    {
        auto communication = std::make_unique<TTestGUICommunication>(Journal);
        Communication = communication.get();
        Frame.SetGUICommunication(std::move(communication));
        Frame.SetPage(&Page);
        Frame.Frame()->SetDatabaseItem(Item.get());
        Frame.InitializeDatabaseItemProc = []() {};
        Tree().OnFilterChange = [this]() {
            const TTreeViewFilterItem *active = Tree().ActiveFilterItem();
            Journal.append(QStringLiteral("Filter(%1)").arg(active ? active->Caption : QStringLiteral("-")));
        };
    }

    // The page's filters, built again with every reload: "Wszystkie", "Aktywne" (with "dziś"
    // under it), "Archiwalne", "Usunięte".
    void UseFilters()
    {
        Frame.FilterPrepareProc = [this]() {
            TTreeViewFilterList &list = Tree().FilterList();
            list.clear();
            AddFilter(list, "Wszystkie");
            AddFilter(list, "dziś", AddFilter(list, "Aktywne", nullptr, true), true);
            AddFilter(list, "Archiwalne", nullptr, true);
            AddFilter(list, "Usunięte", nullptr, true);
        };
        Frame.FilterPrepareProc();
        Tree().SetShowFilter(true);
        Journal.clear();
    }

    TframeLPCTreeViewWithSearch &Tree() const { return *Frame.TreeViewFrame(); }

    TRecordingUserMessages Messages;
    QStringList Journal;
    std::unique_ptr<TDatabaseItem> Item = Create<TDatabaseItem>();
    TframeLPCBaseTreeView Frame;
    TTestListPage Page{Frame, Journal};
    TTestGUICommunication *Communication = nullptr;
};
