#pragma once

// The server side of the editor tests (the harness with its user, the recorded messages) and an
// editor window holding a test card's frame.
#include "tests/support/DataModuleFixture.h"
#include "tests/ui/TestCard.h"
#include "tests/ui/TestCardFrame.h"
#include "ui/editors/BaseEditorForm.h"

#include <QPushButton>

#include <gtest/gtest.h>

class TEditorFixture : public ::testing::Test
{
protected:
    // A card stored on the server; the journal is emptied afterwards.
    std::unique_ptr<TTestCard> StoredCard(const QString &aName)
    {
        std::unique_ptr<TTestCard> card = Create<TTestCard>();
        card->SetName(aName);
        card->SetCode(QStringLiteral("K-") + aName);
        EXPECT_TRUE(card->WriteToDatabase());
        Server.Harness.ClearJournal();
        return card;
    }
    std::unique_ptr<TTestCard> NewCard(const QString &aName = QString())
    {
        std::unique_ptr<TTestCard> card = Create<TTestCard>();
        card->SetName(aName);
        return card;
    }
    // The object saves the server received.
    int Writes() const { return static_cast<int>(Server.Requests("SetObject").size()); }
    // The stored card of that id, read back from the server.
    std::unique_ptr<TTestCard> ReadBack(int aId)
    {
        std::unique_ptr<TTestCard> card = Create<TTestCard>();
        EXPECT_TRUE(card->ReadFromDatabase(aId));
        return card;
    }

    // A new editor window with a card frame.
    void MakeEditor()
    {
        Editor = std::make_unique<TfrmBaseEditor>();
        Frame = new TTestCardFrame;
        Editor->SetFrame(Frame);
        Editor->SetCaption(QStringLiteral("Edycja..."));
        Editor->SetTitle(QStringLiteral("Karta"));
    }
    QPushButton *Button(const char *aName) const { return Editor->findChild<QPushButton *>(QLatin1String(aName)); }
    void Click(const char *aName) const { Button(aName)->click(); }

    TDataModuleFixture Server;
    std::unique_ptr<TfrmBaseEditor> Editor;
    TTestCardFrame *Frame = nullptr;
};
