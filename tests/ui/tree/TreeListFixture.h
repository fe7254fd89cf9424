#pragma once

// A tree list over the places the server keeps: top-level communes with their villages under
// them, read through a stored procedure into the data module's first custom data set and shown
// in a tree list frame whose rows are built from that data set.
#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "server/methods/Procedures.h"
#include "server/store/ResultTable.h"
#include "tests/support/DataModuleFixture.h"
#include "ui/lists/TreeViewWithSearch.h"
#include "ui/models/TreeModelDataSet.h"

#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

class TTreeListFixture : public TDataModuleFixture
{
public:
    // Parent 0: a commune; the villages name theirs. "Zalesie" has no villages.
    struct TPlace
    {
        int Id;
        int Parent;
        const char *Name;
        int People;
    };
    static constexpr TPlace Places[] = {
        {1, 0, "Borki", 1200},       {2, 0, "Zalesie", 300},     {3, 0, "Anielin", 2400},
        {11, 1, "Borki Małe", 90},   {12, 1, "Borki Duże", 150}, {31, 3, "Stare Anielin", 40},
        {32, 3, "Nowy Anielin", 75}, {33, 3, "Kolonia", 12},
    };
    static constexpr int TopLevelCount = 3;

    TTreeListFixture()
    {
        server::Database &db = Harness.Server().database();
        db.exec(QStringLiteral("CREATE TABLE places (id INTEGER PRIMARY KEY, parent_id INTEGER, name TEXT, "
                               "people INTEGER)"));
        for (const TPlace &place : Places)
            db.query(QStringLiteral("INSERT INTO places VALUES (?1, ?2, ?3, ?4)"),
                     {qint64(place.Id), qint64(place.Parent), QString::fromUtf8(place.Name), qint64(place.People)});
        Harness.Server().procedures().add(QStringLiteral("LPC_Place_SelectTree"), [](const server::ProcCall &call) {
            return server::ProcResult(server::tableFromSql(
                call.db, QStringLiteral("SELECT id, parent_id, name, people FROM places ORDER BY id"), {},
                {{QStringLiteral("ID"), server::FieldKind::Integer},
                 {QStringLiteral("Parent_ID"), server::FieldKind::Integer},
                 {QStringLiteral("NAME"), server::FieldKind::String, 40},
                 {QStringLiteral("PEOPLE"), server::FieldKind::Integer}}));
        });
    }

    TClientDataSet *OpenPlaces()
    {
        if (!DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("LPC_Place_SelectTree"), QString(), 1,
                                        true))
            return nullptr;
        return DataModule->CustomDataSet(1);
    }

    // The frame with the columns "Nazwa" and "Liczba mieszkańców" (right-aligned), loaded from the
    // server; rows are searched by their name.
    void LoadFrame(TframeTreeViewWithSearch &aFrame)
    {
        aFrame.SetColsLength(2);
        aFrame.Cols()[0].Caption = QStringLiteral("Nazwa");
        aFrame.Cols()[0].FieldName = QStringLiteral("NAME");
        aFrame.Cols()[1].Caption = QStringLiteral("Liczba mieszkańców");
        aFrame.Cols()[1].FieldName = QStringLiteral("PEOPLE");
        aFrame.Cols()[1].Alignment = Qt::AlignRight;
        aFrame.Cols()[1].Width = 120;
        aFrame.DatabaseItemToStr = [](TTreeNodeData *aData, QString &aStr) {
            if (const auto *row = dynamic_cast<TUserNodeData *>(aData))
                aStr = row->Data.value(0);
        };
        aFrame.LoadItems = [this, &aFrame](QObject *) {
            TClientDataSet *places = OpenPlaces();
            ASSERT_NE(places, nullptr);
            Source.emplace(*places, aFrame.Cols());
            Source->Fill(aFrame.Model());
        };
        aFrame.ApplyCols();
        aFrame.RefreshItems(nullptr);
    }

    std::optional<TDataSetTreeSource> Source;
};
