#include "companies/model/Companies.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/MetaClass.h"
#include "platform/seam/Seam.h"
#include "shell/Composition.h"
#include "ui/export/ListPrint.h"

#include <gtest/gtest.h>

namespace {

// Every class the program persists or receives by name resolves after the program's registration,
// by its bare name and in the "Module.TClass" form the server sends.
TEST(ProgramClasses, EveryPersistedClassResolvesByName)
{
    RegisterProgramClasses();
    const char *const names[] = {
        "TGeoPoint",
        "GeoPoint.TGeoPoint",
        "TPlace",
        "TerritorialDivision.TPlace",
        "TDriverTypeXDriverDocTypeMgr",
        "DriverTypeXDriverDoc.TDriverTypeXDriverDocTypeMgr",
        "TBasicParam",
        "BasicParam.TBasicParam",
        "TBasicParamList",
        "TBasicInterfaceEnable",
        "TBasicInterfaceEnableList",
        "TLPCParameter",
        "LPCParameterClasses.TLPCParameter",
        "TCompany",
        "Companies.TCompany",
        "TCustomCompany",
        "Companies.TCustomCompany",
        "TGovOffice",
        "Companies.TGovOffice",
        "Companies.TCompanyDocument",
        "Companies.TCompanyStatus",
        "Companies.TCompanyDocumentType",
        "Companies.TCompanyWarning",
        "Brand.TBrand",
        "TPerson",
        "Person.TPerson",
        "TUser",
        "Users.TUser",
        "TUserGroup",
        "TPrivilege",
        "THTTPSession",
        "THttpUser",
        "TApplicationInfo",
        "THTMLTemplate",
        "HTMLTemplates.THTMLTemplate",
        "HTMLTemplates.THTMLTemplateList",
    };
    for (const char *name : names)
        EXPECT_NO_THROW((void)FindClass(QString::fromLatin1(name))) << name;
    EXPECT_ANY_THROW((void)FindClass(QStringLiteral("TNoSuchClass")));
}

// The residents' and cards' classes that travel by name: each is known once the program has
// registered its classes, not only where a single test or tool registers it for itself.
TEST(ProgramClasses, ResidentAndCardClassesResolveByName)
{
    RegisterProgramClasses();
    const char *const names[] = {
        "TPerson",
        "TPersonAction",
        "TPersonDocument",
        "TPersonReduction",
        "TPersonGroupXDriver",
        "TDriverTypeXDriverDocType",
        "TDriverTypeXDriverDocTypeMgr",
        "TEmCard",
        "TEmCardXPassanger",
        "TEmCardXPassangerCode",
        "TEMCardProgram",
        "TFarePriceReduction",
        "TFarePriceReductionNumber",
        "TFarePriceReductionNumbering",
    };
    for (const char *name : names) {
        const TMetaClass *found = GetClass(QString::fromLatin1(name));
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->ClassName(), QString::fromLatin1(name));
    }
}

// What core makes as "TCompany" (the global company list, the owner company) is the full company
// record once the program has registered its classes.
TEST(ProgramClasses, CoreMakesTheFullCompany)
{
    RegisterProgramClasses();
    const std::unique_ptr<TCompanyBase> company = CreateRegistered<TCompanyBase>(QStringLiteral("TCompany"));
    EXPECT_NE(dynamic_cast<TCustomCompany *>(company.get()), nullptr) << company->ClassName().toStdString();
}

// The program links no print support before the log-on: the lists' print button reaches the print
// preview only once the screens are composed, and the screens' guards take it away again.
TEST(ProgramComposition, TheScreensGiveTheListsTheirPrintPreview)
{
    const auto previewInstalled = [] {
        TListPrintShower shower = SetListPrintShower({});
        const bool installed = static_cast<bool>(shower);
        SetListPrintShower(std::move(shower));
        return installed;
    };
    EXPECT_FALSE(previewInstalled());
    {
        TSeamGuards seams;
        ComposeScreens(seams);
        EXPECT_TRUE(previewInstalled());
    }
    EXPECT_FALSE(previewInstalled());
}

} // namespace
