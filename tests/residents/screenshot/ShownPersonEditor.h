#pragma once

// What the person editor's screenshot programs share: a demo resident read from the server and
// shown in the editor window as the person dialogs show it, waiting until the display shows it.
#include "residents/model/Person.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "tests/support/ServerHarness.h"
#include "ui/editors/BaseEditorForm.h"

#include <QWindow>

#include <memory>

// aWindow over aPerson (a resident), shown; false when the display never showed it.
inline bool ShowPersonEditor(TfrmBaseEditor &aWindow, TPerson &aPerson, TdmMain *aDataModule)
{
    auto *frame = new TframePersonEditor;
    aWindow.SetFrame(frame);
    frame->SetdmMain(aDataModule);
    aWindow.SetCaption(QStringLiteral("Edycja..."));
    aWindow.SetTitle(TPerson::PersonType_Name(aPerson.GetPersonType()));
    aWindow.Initialize(&aPerson, false, {}, nullptr);
    aWindow.show();
    return WaitUntil([&]() { return aWindow.isVisible() && aWindow.windowHandle()->isExposed(); });
}
