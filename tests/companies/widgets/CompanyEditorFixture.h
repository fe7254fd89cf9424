/*
 * Gives the company tests a ready environment: the classes registered, the demo data seeded, the
 * user's privileges granted and the company windows registered, all in the constructor. Tests then
 * read a company with ReadCompany, check the database with Scalar, and reach into windows and
 * frames by object name with Click and Control.
 */
#pragma once

// The company editor's tests against the project's server with the demo's companies: the classes
// a company carries registered, the companies' and residents' privileges granted, the company
// windows registered for the test's lifetime.
#include "companies/model/Companies.h"
#include "companies/widgets/DBClassesCompanyHelper.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/users/HTTPUser.h"
#include "residents/model/Person.h"
#include "server/methods/Privileges.h"
#include "server/store/Database.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/support/DataModuleFixture.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QPushButton>

#include <gtest/gtest.h>

// The helpers rely on the server harness and data module that come with the data module fixture,
// so they work only inside a test.
class TCompanyEditorFixture : public ::testing::Test, public TDataModuleFixture
{
protected:
    TCompanyEditorFixture()
    {
        RegisterTerritorialDivisionClasses();
        RegisterHTTPUserClasses();
        RegisterFileAttachmentClasses();
        RegisterPersonClasses();
        RegisterCompaniesClasses();
        SeedDemo();
        grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::CompaniesTag, server::ResidentsTag});
        RegisterCompanyEditingScreens(Registry);
    }
    // The first live company matching aWhere, read whole.
    std::unique_ptr<TCompany> ReadCompany(const QString &aWhere)
    {
        // The condition is appended after an AND, so one containing OR needs its own brackets. The
        // lowest matching id is taken, which makes repeated calls read the same company. A failed
        // read is reported, but the object is still returned.
        std::unique_ptr<TCompany> company = Create<TCompany>(DataModule.get());
        EXPECT_TRUE(company->ReadFromDatabase(
            Scalar(QStringLiteral("SELECT MIN(id) FROM companies WHERE company_master_id = 0 AND ") + aWhere)))
            << aWhere.toStdString();
        return company;
    }
    int Scalar(const QString &aSql)
    {
        // Narrowed to int, which suits ids and counts; larger values would not fit.
        return static_cast<int>(server::toInt64(Harness.Server().database().scalar(aSql)));
    }
    static void Click(QWidget &aWindow, const char *aButton)
    {
        auto *button = aWindow.findChild<QPushButton *>(QLatin1String(aButton));
        // ASSERT leaves only this helper, not the calling test, and it requires a function
        // returning void.
        ASSERT_NE(button, nullptr) << aButton;
        button->click();
    }
    template <class T> static T *Control(const QWidget &aParent, const char *aName)
    {
        T *control = aParent.findChild<T *>(QLatin1String(aName));
        // Only reports a missing control, because ASSERT cannot be used in a function with a
        // result; the caller then receives null.
        EXPECT_NE(control, nullptr) << aName;
        return control;
    }
    // Initialised before the constructor's body, which registers the company windows in it. Tests
    // may add editors of their own.
    TScreenRegistry Registry = Screens();
};
