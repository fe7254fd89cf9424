// The settings views whose lists come with later screens: each shows the browse frame under its
// caption, without records and without record buttons, and says nothing is wrong.
#include "tests/shell/settings/SettingsFixture.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"

#include <QLabel>
#include <QToolButton>

namespace {

using LaterListsView = SettingsFixture;

TEST_F(LaterListsView, EachShowsItsCaptionWithoutRecordsOrRecordButtons)
{
    const std::pair<const char *, QString> views[] = {
        {"acPersonDocumentReportTemplates", QStringLiteral("Formularze i wnioski")},
        {"acStreetDictionary", QStringLiteral("Słownik ulic")},
    };
    LogIn();
    // The sessions first: the frame must not keep the list it showed before.
    Run("actSessions");
    for (const auto &[action, caption] : views) {
        SCOPED_TRACE(action);
        Run(action);
        TframeGlossaryBase *frame = Settings()->frameGridBase;
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Settings()->PageControl()->currentWidget(), Settings()->tsheetBaseGlossary);
        EXPECT_EQ(frame->findChild<QLabel *>(QStringLiteral("lblCaption"))->text().trimmed(), caption);
        EXPECT_EQ(frame->GridWithSearch()->Grid()->model()->rowCount(), 0);
        for (const QToolButton *button : {frame->tbtnInsert, frame->tbtnEdit, frame->tbtnDelete, frame->tbtnRefresh})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

} // namespace
