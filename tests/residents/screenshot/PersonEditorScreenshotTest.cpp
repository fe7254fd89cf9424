// The person editor as a person sees it on an X display: a resident of the demo installation with
// its type's sheets and the attribute box, saved as a PNG for a look.
#include "tests/residents/screenshot/DemoResidentScreenshot.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QTabWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class PersonEditorScreenshot : public TDemoResidentScreenshot
{
};

TEST_F(PersonEditorScreenshot, ADemoResidentWithItsSheetsAndAttributes)
{
    // The first demo resident with an attribute set and no web registration (which would add the
    // applicant sheet).
    std::unique_ptr<TPerson> person = DemoResident(
        QStringLiteral("SELECT MIN(p.id) FROM persons p JOIN driver_attributes a ON a.Driver_ID = p.id"
                       " WHERE p.person_type_id = 60 AND NOT EXISTS (SELECT 1 FROM driver_documents d"
                       " WHERE d.Driver_ID = p.id AND d.DriverDocumentActionType_ID BETWEEN 201 AND 300)"));
    ASSERT_TRUE(person);

    TfrmBaseEditor window;
    ASSERT_TRUE(ShowEditor(window, *person));
    QApplication::processEvents();

    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString output = ScreenshotPath("person-editor.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();

    const auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    QStringList shown;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            shown.append(pages->tabText(i));
    EXPECT_EQ(shown, (QStringList{"Dane podstawowe", "Dokumenty", "Ulgi", "Grupy", "Karty", "Historia wiadomości"}));
    EXPECT_TRUE(window.findChild<QWidget *>(QStringLiteral("panAttributes"))->isVisible());
}

} // namespace
