// The person editor's online tab: the web registrations of residents and of persons refused a
// card (the applicant list of an applicant is the applicant management's).
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/objects/DataModuleCalls.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/PersonWWWFrame.h"

#include <QLayout>
#include <QTabWidget>

void TframePersonEditor::BuildWWWSheet()
{
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == tsWWW && !fWWWLoaded)
            LoadWWWSheet();
    });
}

// A repeated call keeps the frame already made, so the tab's layout and the OnStateChanged hook
// are set up once.
void TframePersonEditor::BuildWWWFrame()
{
    if (framePersonWWW)
        return;
    framePersonWWW = new TframePersonWWW(tsWWW);
    tsWWW->layout()->addWidget(framePersonWWW);
    framePersonWWW->OnStateChanged = [this] { SetModified(true); };
}

void TframePersonEditor::LoadWWWSheet()
{
    // Set before any loading, so turning to the tab again does not load it a second time.
    fWWWLoaded = true;
    BuildWWWFrame();
    const int type = FPerson->GetPersonType();
    // An applicant gets its person list here and then leaves at the check below, with the
    // registrations frame hidden.
    if (type == TPerson::ptApplicant)
        LoadApplicantPersons();
    const bool registrations = type == TPerson::ptResident || type == TPerson::ptCardRefused;
    framePersonWWW->setVisible(registrations);
    if (!registrations)
        return;
    // The editor's own data module comes first, then the person's, then the global one; the type
    // names and the frame share the one chosen.
    TdmMain *module = dmMain() ? dmMain() : (FPerson->dmMain() ? FPerson->dmMain() : GlobaldmMain());
    TDatabaseItemList &documents = *FPerson->PersonDocumentList();
    framePersonWWW->PrepareInterface(FPerson->Id(), &documents, FPerson->RegForm(), module,
                                     WebRegistrationTypeNames(documents, module), ReadOnly());
}
