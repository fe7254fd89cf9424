#pragma once

// A set stored on the project's server with the program's editors registered: an editor is
// opened either alone on the loaded set or, as the program does, through EditLPCParameter.
#include "shell/params/editors/EditLPCParameter.h"
#include "shell/params/editors/LPCConfigurationWizardStep1.h"
#include "shell/params/editors/ParameterEditors.h"
#include "shell/params/editors/TBaseParameterEditor.h"
#include "tests/shell/params/ParameterSetFixture.h"
#include "tests/shell/params/editors/NextWizard.h"
#include "ui/wizard/BaseWizard.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TEditorFixture : public TParameterSetFixture
{
protected:
    TEditorFixture()
    {
        // The user's own settings file (page size, printers) goes into a folder of the test.
        qputenv("TESSARIA_COMMON_DOCUMENTS", FDocuments.path().toUtf8());
        RegisterParameterEditors();
    }
    ~TEditorFixture() override { qunsetenv("TESSARIA_COMMON_DOCUMENTS"); }

    // Stores the set AId as a one-branch document naming AEditor, with these items.
    void Store(int AId, const QString &AEditor, const QList<TItem> &AItems)
    {
        QString items;
        for (const TItem &item : AItems)
            items += server::lpcItem(item.Type, item.Id, QString::fromLatin1(item.Name), item.Value);
        server::putLpcParameter(Harness.Server(), AId, QStringLiteral("Zestaw"),
                                server::lpcDocument(AEditor, QStringLiteral("Zestaw"), items));
        ClearLPCParameterCache();
        Harness.ClearJournal();
    }
    // The set as the server now holds it, read past the cache.
    template <class TSet> std::unique_ptr<TSet> Stored()
    {
        ClearLPCParameterCache();
        auto set = std::make_unique<TSet>();
        LoadLPCParameters(*set);
        return set;
    }
    int Saves() const { return int(Requests(QStringLiteral("SetLPCParameter")).size()); }

    // The editor of the wizard the script drives.
    static TframeBaseParameterEditor *Editor(const TNextWizard &ANext)
    {
        const auto *step = qobject_cast<TframeLPCConfigurationWizardStep1 *>(ANext.Wizard()->Steps().value(0));
        return step ? step->EditorFrame() : nullptr;
    }
    template <class TControl> static TControl *Control(const TNextWizard &ANext, const char *AName)
    {
        TframeBaseParameterEditor *editor = Editor(ANext);
        return editor ? editor->findChild<TControl *>(QString::fromLatin1(AName)) : nullptr;
    }
    // The radio button of that caption among AParent's controls; nullptr when none.
    static QRadioButton *Radio(const QWidget *AParent, const QString &AText)
    {
        for (QRadioButton *button : AParent->findChildren<QRadioButton *>())
            if (button->text() == AText)
                return button;
        return nullptr;
    }
    // A real click: a refused save ends at the application object, as the user's would.
    static void Save(const TNextWizard &ANext)
    {
        QTest::mouseClick(ANext.Wizard()->SaveOrNextButton(), Qt::LeftButton);
    }
    static void Cancel(const TNextWizard &ANext) { ANext.Wizard()->CancelOrCloseButton()->click(); }

private:
    QTemporaryDir FDocuments;
};
