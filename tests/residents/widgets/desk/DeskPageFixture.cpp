/*
 * Builds a shown desk page over the test server and gives tests shortcuts to drive it and check
 * the data behind it. The constructor grants the same two privileges on the server and in the
 * client, and installs the seams before the page is created. Show and Reread act through the page,
 * while Scalar, PutFirst and SetContacts go straight to the server's database.
 */
#include "tests/residents/widgets/desk/DeskPageFixture.h"

#include "core/app/ProgramSeams.h"
#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "server/methods/Privileges.h"
#include "ui/lists/FramePagination.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QApplication>
#include <QVBoxLayout>

bool TAnsweringMessages::ShowQuestion(const QString &aText)
{
    // Recorded before the answer is looked up, so a question that finds no preset answer is still
    // listed.
    Questions.append(aText);
    if (Answers.empty())
        return false;
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
}

DeskPage::DeskPage()
{
    SeedDemo();
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                            {server::ResidentsTag, server::PersonalDataErasureTag});
    // The program knows the privileges the log-on read.
    for (const int tag : {server::ResidentsTag, server::PersonalDataErasureTag})
        GrantClientPrivilege(tag);
    RegisterPersonClasses();
    InstallServerSeams(Seams, {});
    // The person's screens as the editor registers them: here each opening is recorded.
    Screens().RegisterEditor(QStringLiteral("TPerson"),
                             [this](TItemScreen aScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                                 Opened.append({aScreen, aItem.Id()});
                                 return false;
                             });
    Window.resize(1280, 760);
    auto *layout = new QVBoxLayout(&Window);
    Page = new TframeCitizenCard(&Window, *DataModule);
    // The layout makes Page a child of Window, which deletes it.
    layout->addWidget(Page);
    Window.show();
}

void DeskPage::GrantClientPrivilege(int aTag)
{
    std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
    privilege->SetPrivilegeTag(aTag);
    privilege->SetEnabled(true);
    CurrentTUser()->Privileges().Add(std::move(privilege));
}

void DeskPage::RevokeClientPrivilege(int aTag)
{
    // The entry stays in the list, disabled; an absent tag changes nothing, and the server's grant
    // is untouched.
    if (TPrivilege *privilege = TPrivilege::Find(CurrentTUser()->Privileges(), aTag))
        privilege->SetEnabled(false);
}

bool DeskPage::Show(const char *aAction)
{
    // One action serves all views, so it is renamed before the page receives it.
    Action.setObjectName(QLatin1String(aAction));
    return Page->ShowDeskView(Action.objectName(), &Action);
}

qint64 DeskPage::Scalar(const QString &aSql, const QList<server::SqlValue> &aParams)
{
    return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
}

void DeskPage::PutFirst(qint64 aId)
{
    Harness.Server().database().query(
        QStringLiteral("UPDATE persons SET created = '2099-01-01 00:00:00' WHERE id = ?1"), {aId});
}

void DeskPage::SetContacts(qint64 aId, const char *aMail, const char *aPhone, const char *aMobile)
{
    Harness.Server().database().query(
        QStringLiteral("UPDATE persons SET email = ?1, Phone = ?2, MobilePhone = ?3 WHERE id = ?4"),
        {QString::fromUtf8(aMail), QString::fromUtf8(aPhone), QString::fromUtf8(aMobile), aId});
}

void DeskPage::Reread()
{
    Page->Pager()->DoDataSetRequery();
    QApplication::processEvents();
}

// Reads the dataset's current record, which is the first row only while the cursor stands there.
int DeskPage::FirstId() const
{
    return Grid().DataSet()->FieldByName(QStringLiteral("ID")).AsInteger();
}

int DeskPage::ProcedureCalls(const char *aName) const
{
    int calls = 0;
    // Counts entries, not occurrences, by plain substring: "@type=5" would also match "@type=50".
    for (const server::JournalEntry &entry : Harness.Journal())
        if (entry.body.contains(aName))
            ++calls;
    return calls;
}

qint64 DeskPage::AResident()
{
    // MIN keeps the choice repeatable; an empty or NULL last name is passed over.
    return Scalar(QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 60 AND last_name <> ''"));
}
