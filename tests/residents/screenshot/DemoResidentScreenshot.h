#pragma once

// The person editor over a resident of the demo installation, as the screenshot tests show it: the
// demo seeded on the test's server with the resident desk's privilege, the resident read as the
// person dialogs read it, the editor window prepared for editing.
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/ServerHarness.h"
#include "ui/editors/BaseEditorForm.h"

#include <QWindow>

#include <gtest/gtest.h>

class TDemoResidentScreenshot : public TServerGlobalsFixture
{
protected:
    TDemoResidentScreenshot()
    {
        RegisterPersonClasses();
        RegisterDriverTypeXDriverDocClasses();
        SeedDemo({server::ResidentsTag});
    }

    // The resident whose id the query answers (nullptr, and a failure, when there is none).
    std::unique_ptr<TPerson> DemoResident(const QString &aIdQuery)
    {
        const int id = static_cast<int>(server::toInt64(Harness.Server().database().scalar(aIdQuery)));
        EXPECT_GT(id, 0) << aIdQuery.toStdString();
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(60);
        if (id <= 0 || !person->ReadFromDatabase(id))
            return nullptr;
        return person;
    }

    // aWindow edits aPerson ("Edycja...", titled with the resident type's name), not shown yet.
    void OpenEditor(TfrmBaseEditor &aWindow, TPerson &aPerson)
    {
        auto *frame = new TframePersonEditor(&aWindow);
        aWindow.SetFrame(frame);
        frame->SetdmMain(DataModule.get());
        aWindow.SetCaption(QStringLiteral("Edycja..."));
        aWindow.SetTitle(TPerson::PersonType_Name(60));
        aWindow.Initialize(&aPerson, false, {}, nullptr);
    }

    // The same, shown; false when the display never showed it.
    bool ShowEditor(TfrmBaseEditor &aWindow, TPerson &aPerson)
    {
        OpenEditor(aWindow, aPerson);
        aWindow.show();
        return WaitUntil([&]() { return aWindow.isVisible() && aWindow.windowHandle()->isExposed(); });
    }
};
