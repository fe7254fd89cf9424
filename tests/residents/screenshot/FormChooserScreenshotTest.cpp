// The pick list of a demo resident's forms and applications ("Wybierz Formularz\Wniosek") as a
// person sees it on an X display, saved as a PNG for a look.
#include "residents/model/Person.h"
#include "residents/widgets/desk/RegistrationFormPrint.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "tests/residents/screenshot/DemoResidentScreenshot.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/Screenshot.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Opens the chooser for one resident picked from the seeded database and inspects it from inside a
// replacement runner. ChoiceGroupFile hands its grid form to that runner, which shows the form,
// gathers the file names from its rows, saves the picture and answers Rejected. The checks after
// the call read what the runner left behind in local variables.
class FormChooserScreenshot : public TDemoResidentScreenshot
{
};

TEST_F(FormChooserScreenshot, ADemoResidentsFormsAndApplications)
{
    server::Server &srv = Harness.Server();
    // A resident of a group the demo's templates are made for.
    const int id = static_cast<int>(server::toInt64(srv.database().scalar(
        QStringLiteral("SELECT MIN(m.Driver_ID) FROM person_group_x_driver m JOIN driver_document_report_templates t"
                       " ON t.PersonGroup_ID = m.PersonGroup_ID"))));
    // SQL's MIN answers NULL when no row matches, so the id has to prove positive before a chooser
    // is opened for it.
    ASSERT_GT(id, 0);
    QStringList files;
    bool shown = false;
    // The lambda writes to files and shown by reference, so both are declared before the guard and
    // outlive it.
    const TSeamGuard<TChoiceGridRunner> runner(&SetChoiceGridRunner, [&](TfrmChoiceGrid &aForm) {
        aForm.show();
        // The result is kept and checked after the call, because an ASSERT's bare return does not
        // compile in a lambda that returns int.
        shown = WaitUntil([&]() { return aForm.isVisible() && aForm.windowHandle()->isExposed(); });
        QApplication::processEvents();
        TClientDataSet *rows = aForm.GridWithSearch()->DataSet();
        for (rows->First(); !rows->Eof(); rows->Next())
            files.append(rows->FieldByName(QStringLiteral("FileName")).AsString());
        const QString output = ScreenshotPath("form-chooser.png");
        EXPECT_TRUE(SaveScreenshot(aForm.grab().toImage(), output)) << output.toStdString();
        return static_cast<int>(QDialog::Rejected);
    });
    int chosen = 0;
    TVariantArray values;
    EXPECT_FALSE(ChoiceGroupFile(chosen, id, DataModule.get(), true, &values));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(files.contains(QStringLiteral("wniosek-o-karte.odt"))) << files.join(u',').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("formularz-rejestracyjny.docx")));
}

} // namespace
