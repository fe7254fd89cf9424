// Record operations that fail inside the data object on a user's click: the message is shown, the
// list stays open and answers the next click, and nothing is changed on the server.
#include "tests/ui/glossary/GlossaryFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A record class that brings none of its own persistence: its delete and its versions are the
// base class's.
class TPlainRecord : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPlainRecord)

protected:
    TPlainRecord() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TPlainRecord, TDatabaseItem, "FrameGlossaryBaseFailuresTest")

class GlossaryBaseFailures : public ::testing::Test, public TGlossaryFixture
{
};

TEST_F(GlossaryBaseFailures, AFailingOperationShowsItsMessageAndTheListStaysOpen)
{
    const struct
    {
        const char *Name;
        QToolButton *TframeGlossaryBase::*Button;
        QString Shown;
    } cases[] = {
        {"a delete the class leaves to its base", &TframeGlossaryBase::tbtnDelete,
         QStringLiteral("No implementation for method DeleteFromDatabase(id,dmMain) in TPlainRecord")},
        {"a version that cannot be read", &TframeGlossaryBase::tbtnRestore,
         QStringLiteral("No implementation for method Restore in TPlainRecord")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TDatabaseItem> record = Create<TPlainRecord>();
        std::unique_ptr<TframeGlossaryBase> frame = NewFrame(false, PaymentTypes, record.get());
        ASSERT_NE(frame, nullptr);
        // The class's own delete, not a page's.
        QObject::disconnect(frame.get(), &TframeGlossaryBase::DeleteFromDatabase, nullptr, nullptr);
        QToolButton *button = (*frame).*c.Button;
        button->show();
        button->setEnabled(true);
        const QStringList stored = StoredNames();
        const int transfer = IdOf(QStringLiteral("Przelew"));
        frame->GridWithSearch()->LocateById(transfer);
        Messages.Answer = true;
        Messages.Errors.clear();

        // Real clicks: the events go through the application object, as the user's would.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Messages.Errors, QStringList{c.Shown});
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(StoredNames(), stored);
        EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), transfer);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Messages.Errors, (QStringList{c.Shown, c.Shown}));
    }
}

} // namespace
