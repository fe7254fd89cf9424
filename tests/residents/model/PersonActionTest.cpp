// A person's employment or assignment entry: its text limits and the editors it has none of.
#include "core/dictionaries/BasicParam.h"
#include "residents/model/Person.h"
#include "residents/model/PersonAction.h"

#include <gtest/gtest.h>

namespace {

class PersonAction : public ::testing::Test
{
protected:
    // This runs anew for every test, so the class registrations are repeated within one process
    // and must stand being called more than once.
    PersonAction()
    {
        RegisterBasicParamClasses();
        RegisterPersonClasses();
        Action = Create<TPersonAction>();
    }
    std::unique_ptr<TPersonAction> Action;
};

// Text that is too long is cut without an error: 40 characters leave 30 of the remark. For the
// name both sides of the limit are tried, 500 staying whole and 501 losing one.
TEST_F(PersonAction, TheRemarkIsCutToThirtyTheNameKeepsFiveHundred)
{
    Action->SetDescription(QString(40, QLatin1Char('o')));
    EXPECT_EQ(Action->Description(), QString(30, QLatin1Char('o')));
    Action->SetName(QString(500, QLatin1Char('n')));
    EXPECT_EQ(Action->Name().size(), 500);
    Action->SetName(QString(501, QLatin1Char('n')));
    EXPECT_EQ(Action->Name().size(), 500);
}

TEST_F(PersonAction, ItsWindowsAreNoneOfItsOwn)
{
    // Gives the exception's text, or an empty string when nothing was thrown, so a call that
    // quietly succeeds fails the comparison. The texts are compared whole and say TDBPersonAction,
    // not the C++ class name.
    const auto message = [this](const std::function<void()> &aCall) {
        try {
            aCall();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(message([this] { (void)Action->UserInsert({}, -1, -1); }),
              QStringLiteral("No implementation for method UserInsert in TDBPersonAction"));
    EXPECT_EQ(message([this] { (void)Action->UserEdit({}, -1, -1); }),
              QStringLiteral("No implementation for method UserEdit in TDBPersonAction"));
    EXPECT_EQ(message([this] { Action->UserShowProperty({}, -1, -1); }),
              QStringLiteral("No implementation for method UserShowProperty in TDBPersonAction"));
    int index = 0;
    // Unlike the window methods, the database methods do not throw but answer false.
    EXPECT_FALSE(Action->WriteToDatabase(index, QString()));
    EXPECT_FALSE(Action->ReadFromDatabase(1));
}

} // namespace
