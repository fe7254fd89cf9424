// The company editor frame against the project's server with the demo's companies: what shows by
// type and hierarchy, the NIP filter, uniqueness that only warns, the station kind saved and read
// back, the address tabs (glyphs, the pick-up address in use, a copied address and its postal code,
// the right address after a deletion, the seat and the mailing address) and the partner-firm
// categories in box order.
#include "companies/widgets/EditorCompanyFrame.h"

#include "companies/widgets/AddressEditorFrame.h"
#include "companies/model/CompanyEntries.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/GeoPoint.h"
#include "server/faults/Faults.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/companies/widgets/CompanyEditorFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/ControlErrorFrame.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/PageControlCloseButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class CompanyEditorFrame : public TCompanyEditorFixture
{
protected:
    void Prepare(TCustomCompany &aCompany, bool aReadOnly = false)
    {
        Frame.SetdmMain(DataModule.get());
        Frame.PrepareInterface(&aCompany, aReadOnly, {});
    }
    bool Shown(const char *aName) { return Control<QWidget>(Frame, aName)->isVisibleTo(&Frame); }
    bool PageShown(const char *aName)
    {
        auto *pages = Control<QTabWidget>(Frame, "pc");
        return pages->isTabVisible(pages->indexOf(Control<QWidget>(Frame, aName)));
    }
    TframeEditorCompany Frame;
};

TEST_F(CompanyEditorFrame, WhatShowsFollowsTypeAndHierarchy)
{
    struct TCase
    {
        int Type;
        int Hierarchy;
        const char *NumberLabel;
        int NumberMaximum;
        bool Register; // "Numer ewid.", the register panel and the register office
        bool StationKind;
        bool Categories;
    };
    for (const TCase &c :
         {TCase{10, 1, "Numer firmy", 9999, true, false, false}, TCase{11, 1, "Numer firmy", 9999, true, true, false},
          TCase{2, 2, "Numer oddziału", 99, false, false, false}, TCase{2, 3, "Numer kasy", 9, false, false, false},
          TCase{19, 1, "Numer firmy", 9999, false, false, true}}) {
        std::unique_ptr<TCompany> company = Create<TCompany>(DataModule.get());
        company->CompanyType()->SetId(c.Type);
        company->CompanyHierarchy()->SetId(c.Hierarchy);
        Prepare(*company);
        SCOPED_TRACE(c.Type * 10 + c.Hierarchy);
        EXPECT_EQ(Control<QLabel>(Frame, "lNumber")->text(), QString::fromUtf8(c.NumberLabel));
        EXPECT_EQ(Control<QSpinBox>(Frame, "edNumber")->maximum(), c.NumberMaximum);
        EXPECT_EQ(Shown("p2"), c.Register);
        EXPECT_EQ(Shown("pCompany"), c.Register);
        EXPECT_EQ(Shown("edDocumentNumber"), c.Register);
        EXPECT_EQ(Shown("cbSKPType"), c.StationKind);
        EXPECT_EQ(PageShown("tsCategories"), c.Categories);
        EXPECT_FALSE(PageShown("tsBank"));
        if (c.Register) {
            EXPECT_EQ(Control<QLabel>(Frame, "lbKod")->text(), QStringLiteral("Numer ewid."));
            // A new company's register dates show today with their boxes cleared.
            for (const char *name :
                 {"edDocNumberStartDate", "edDocNumberEndDate", "edSuspendedDateFrom", "edSuspendedDateTo"}) {
                auto *picker = Control<TDateTimePicker>(Frame, name);
                EXPECT_FALSE(picker->Checked()) << name;
                EXPECT_EQ(picker->DateTime().DatePart(), Date().DatePart()) << name;
            }
            // The register office is required where it shows.
            EXPECT_FALSE(Frame.Validate());
            EXPECT_TRUE(Frame.Errors().GetFrameVisible(Control<QWidget>(Frame, "edCompanyGov")));
        }
    }
}

TEST_F(CompanyEditorFrame, TheNipKeepsItsLastAcceptedText)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 19"));
    Prepare(*company);
    auto *nip = Control<QLineEdit>(Frame, "edNIP");
    const QString before = nip->text();
    const QString spaced = QStringLiteral("521-300 00 00");
    for (const auto &[typed, expected] : {std::pair{QStringLiteral("521300a000"), before}, std::pair{spaced, spaced},
                                          std::pair{QStringLiteral("52130000ą0"), spaced}}) {
        nip->setText(typed);
        EXPECT_EQ(nip->text(), expected) << typed.toStdString();
    }
    // The last accepted text is the one with blanks and dashes, not the first one.
    nip->setText(QStringLiteral("x"));
    EXPECT_EQ(nip->text(), QStringLiteral("521-300 00 00"));
}

TEST_F(CompanyEditorFrame, UniquenessTakenOrUnansweredOnlyWarns)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 19"));
    const QString taken =
        QString::fromUtf8(server::toText(Harness.Server().database().scalar(
                                             QStringLiteral("SELECT nip FROM companies WHERE company_type_id = 19 AND "
                                                            "id <> %1 AND nip <> '' ORDER BY id LIMIT 1")
                                                 .arg(company->Id())))
                              .toUtf8());
    ASSERT_FALSE(taken.isEmpty());
    Prepare(*company);
    Control<QLineEdit>(Frame, "edNIP")->setText(taken);
    EXPECT_TRUE(Frame.Validate());
    EXPECT_EQ(Messages.Warnings, QStringList{QStringLiteral("Wartość w polu NIP nie jest unikatowa!")});
    Messages.Warnings.clear();
    server::Fault fault = server::Fault::respond("POST", "", 500, "Internal Server Error");
    fault.bodyContains = "ADMIN_Company_KRS_Unique";
    Harness.AddFault(fault);
    Control<QLineEdit>(Frame, "edKRS")->setText(QStringLiteral("0000123456"));
    Control<QLineEdit>(Frame, "edNIP")->setText(company->NIP());
    EXPECT_TRUE(Frame.Validate());
    EXPECT_EQ(Messages.Warnings,
              QStringList{QStringLiteral("Nie można sprawdzić, czy wartość w polu KRS/EDG jest unikatowa.")});
}

TEST_F(CompanyEditorFrame, AStationIsSavedWithItsKindAndReadBack)
{
    std::unique_ptr<TCompany> station = ReadCompany(QStringLiteral("company_type_id = 10"));
    station->CompanyType()->SetId(11);
    station->SetDocumentNumber(QStringLiteral("SKP/1"));
    const int office = Scalar(QStringLiteral("SELECT MIN(id) FROM companies WHERE company_master_id = 0"));
    station->SetCompanyReg_ID(office);
    Prepare(*station);
    EXPECT_FALSE(Frame.Validate()) << "no station kind chosen";
    EXPECT_TRUE(Frame.Errors().GetFrameVisible(Control<QWidget>(Frame, "cbSKPType")));
    auto *kinds = Control<QComboBox>(Frame, "cbSKPType");
    ASSERT_GT(kinds->count(), 2);
    kinds->setCurrentIndex(2);
    ASSERT_TRUE(Frame.Validate());
    Frame.GetValuesFromInterface(station.get());
    const int kind = station->CompanySKPType()->Id();
    EXPECT_GT(kind, 0);
    ASSERT_TRUE(station->WriteToDatabase());
    std::unique_ptr<TCompany> read = Create<TCompany>(DataModule.get());
    ASSERT_TRUE(read->ReadFromDatabase(station->Id()));
    EXPECT_EQ(read->CompanySKPType()->Id(), kind);
    EXPECT_EQ(read->CompanyType()->Id(), 11);
}

TEST_F(CompanyEditorFrame, AddressTabsStandForTheirAddressesByTag)
{
    std::unique_ptr<TCompany> owner =
        ReadCompany(QStringLiteral("id = (SELECT owner_id FROM addresses WHERE type_id = 20 LIMIT 1)"));
    Prepare(*owner);
    auto *tabs = Control<TClosableTabWidget>(Frame, "AddressTabControl");
    const int addresses = owner->CompanyAddress()->Count();
    ASSERT_EQ(tabs->count(), addresses);
    ASSERT_GE(addresses, 3);
    // The first tab has no glyph; a pick-up address the applications name cannot be closed.
    EXPECT_TRUE(tabs->HideClose(0));
    int pickUp = -1;
    for (int ix = 0; ix < addresses; ++ix)
        if (owner->CompanyAddress()->Address(ix)->AddressType()->Id() == 20)
            pickUp = ix;
    ASSERT_GE(pickUp, 0);
    EXPECT_GT(owner->CompanyAddress()->Address(pickUp)->Tag(), 0);
    EXPECT_FALSE(Frame.CloseAddressTab(pickUp));
    // An address the applications do not name is closed; the tabs after it keep their addresses.
    owner->CompanyAddress()->Address(pickUp)->SetTag(0);
    ASSERT_TRUE(Frame.CloseAddressTab(pickUp));
    EXPECT_TRUE(owner->CompanyAddress()->Address(pickUp)->Deleted());
    EXPECT_TRUE(Frame.Modified());
    const int last = addresses - 1 == pickUp ? addresses - 2 : addresses - 1;
    ASSERT_TRUE(Frame.SelectAddressTab(last));
    EXPECT_EQ(Frame.ActiveAddressIndex(), last);
    EXPECT_EQ(Frame.AddressFrame()->Address(), owner->CompanyAddress()->Address(last));
    // "Dodaj": a copy of the active address without its type and GUID.
    Frame.AddTabsClick();
    const TAddress *copy = owner->CompanyAddress()->Address(addresses);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Street(), owner->CompanyAddress()->Address(last)->Street());
    EXPECT_EQ(copy->Place()->Id(), owner->CompanyAddress()->Address(last)->Place()->Id());
    EXPECT_EQ(copy->AddressType()->Id(), 0);
    EXPECT_TRUE(copy->GuidId().isEmpty());
    EXPECT_EQ(Frame.ActiveAddressIndex(), addresses);
    // A tab without a type does not let the user leave it.
    EXPECT_FALSE(Frame.Validate());
    EXPECT_FALSE(Frame.SelectAddressTab(last));
}

TEST_F(CompanyEditorFrame, PartnerCategoriesAreSavedInBoxOrder)
{
    std::unique_ptr<TCompany> firm = ReadCompany(QStringLiteral("company_type_id = 19"));
    Prepare(*firm);
    const QList<QCheckBox *> boxes = Control<QWidget>(Frame, "tsCategories")->findChildren<QCheckBox *>();
    ASSERT_EQ(boxes.size(), 11);
    // Nine boxes a column, the tenth starts the next one.
    EXPECT_EQ(boxes.at(9)->x(), boxes.at(0)->x() + 170);
    EXPECT_EQ(boxes.at(9)->y(), 5);
    for (QCheckBox *box : boxes)
        box->setChecked(false);
    for (const int ix : {7, 2, 10})
        boxes.at(ix)->setChecked(true);
    Frame.GetValuesFromInterface(firm.get());
    ASSERT_EQ(firm->CategoryCount(), 3);
    EXPECT_EQ(firm->Category(0), 3);
    EXPECT_EQ(firm->Category(1), 8);
    EXPECT_EQ(firm->Category(2), 11);
}

TEST_F(CompanyEditorFrame, DocumentsAndCategoriesListTheirEntriesAndEitherDeletionMarksTheEditorChanged)
{
    std::unique_ptr<TCompany> school = ReadCompany(QStringLiteral("company_type_id = 19"));
    school->CompanyType()->SetId(10);
    // An entry that is neither a document nor a category shows nowhere.
    std::unique_ptr<TCompanyDocument> neither = Create<TCompanyDocument>(static_cast<TDatabaseItem *>(school.get()));
    school->CompanyDocuments()->Add(std::move(neither));
    int documents = 0, categories = 0;
    for (int ix = 0; ix < school->CompanyDocuments()->Count(); ++ix) {
        documents += school->Document(ix)->IsDocument() ? 1 : 0;
        categories += school->Document(ix)->IsCategory() ? 1 : 0;
    }
    ASSERT_GT(documents, 0);
    ASSERT_GT(categories, 0);
    for (const char *viewName : {"lviewDocuments", "lviewCategory"}) {
        Prepare(*school);
        auto *view = Control<QTreeWidget>(Frame, viewName);
        const bool isDocuments = QByteArray(viewName) == "lviewDocuments";
        EXPECT_EQ(view->topLevelItemCount(), isDocuments ? documents : categories);
        // A cancelled insert leaves the list as it was.
        const int count = school->CompanyDocuments()->Count();
        TOnModal<TfrmBaseEditor> window([](TfrmBaseEditor &aWindow) { Click(aWindow, "bitbtnCancel"); });
        Frame.InsertDocument(isDocuments ? 0 : 1);
        EXPECT_TRUE(window.Ran);
        EXPECT_EQ(school->CompanyDocuments()->Count(), count);
        EXPECT_FALSE(Frame.Modified());
        view->setCurrentItem(view->topLevelItem(0));
        view->topLevelItem(0)->setSelected(true);
        Messages.Answer = true;
        Frame.DeleteDocument(isDocuments ? 0 : 1);
        EXPECT_EQ(view->topLevelItemCount(), (isDocuments ? documents : categories) - 1);
        EXPECT_TRUE(Frame.Modified()) << viewName;
        if (isDocuments)
            --documents;
        else
            --categories;
    }
}

TEST_F(CompanyEditorFrame, AWebLoginPasswordResetMarksTheEditorChanged)
{
    std::unique_ptr<TCompany> school = ReadCompany(QStringLiteral("company_type_id = 10"));
    Registry.RegisterPasswordReset([](QWidget *, int aUserId, bool aPIN, QString &aPassword) {
        EXPECT_EQ(aUserId, 0);
        EXPECT_FALSE(aPIN);
        aPassword = QStringLiteral("Nowe-haslo1");
        return true;
    });
    Prepare(*school);
    auto *view = Control<QTreeWidget>(Frame, "lviewHttpUsers");
    ASSERT_EQ(view->topLevelItemCount(), school->CompanyHttpUsers()->Count());
    ASSERT_GT(view->topLevelItemCount(), 0);
    auto *reset = Control<QToolButton>(Frame, "toolbtnPassword");
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(Control<QToolButton>(Frame, "btnEditLogin")->isEnabled()) << "no editor of web logins";
    view->setCurrentItem(view->topLevelItem(0));
    view->topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(reset->isEnabled());
    reset->click();
    const auto *login = dynamic_cast<const THttpUser *>(school->CompanyHttpUsers()->Items(0));
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->Password(), QStringLiteral("Nowe-haslo1"));
    EXPECT_TRUE(login->SendPassword());
    EXPECT_TRUE(Frame.Modified());
}

} // namespace

// A company kept without any address (the demo's partner firms) gets a first address to edit, so
// the place the save requires has somewhere to go; its properties add nothing.
TEST_F(CompanyEditorFrame, ACompanyWithoutAddressesGetsAFirstOneToEdit)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "properties" : "edit");
        std::unique_ptr<TCompany> firm =
            ReadCompany(QStringLiteral("company_type_id = 19 AND id NOT IN (SELECT owner_id FROM addresses)"));
        ASSERT_EQ(firm->CompanyAddress()->Count(), 0);
        Prepare(*firm, readOnly);
        auto *tabs = Control<TClosableTabWidget>(Frame, "AddressTabControl");
        EXPECT_EQ(tabs->count(), readOnly ? 0 : 1);
        EXPECT_EQ(firm->CompanyAddress()->Count(), readOnly ? 0 : 1);
        if (readOnly)
            continue;
        EXPECT_FALSE(Frame.Validate()) << "the new address has no place yet";
        const TAddress *first = static_cast<const TAddress *>(firm->CompanyAddress()->Items(0));
        EXPECT_GT(first->AddressType()->Id(), 0) << "the first type, as the combo shows it";
        EXPECT_EQ(tabs->tabText(0).trimmed(), first->AddressType()->Name());
    }
}

TEST_F(CompanyEditorFrame, ANewCompanysFirstTabIsCaptionedAsItsTypeComboSays)
{
    std::unique_ptr<TCompany> company = Create<TCompany>(DataModule.get());
    company->Clear();
    company->CompanyType()->SetId(2);
    ASSERT_EQ(company->CompanyAddress()->Count(), 1);
    Prepare(*company);
    auto *tabs = Control<TClosableTabWidget>(Frame, "AddressTabControl");
    auto *types = Control<QComboBox>(Frame, "cbxAddressType");
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(types->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(0).trimmed(), types->currentText());
    EXPECT_EQ(company->CompanyAddress()->Address(0)->AddressType()->Name(), types->currentText());
    EXPECT_NE(types->currentText(), QStringLiteral("Główny"));
    // Taking the first type while the frame fills is no change of the clerk's.
    EXPECT_FALSE(Frame.Modified());
}

TEST_F(CompanyEditorFrame, ManagersAreListedAddedEditedAndDeletedInMemory)
{
    // The residents' screens stood in: a manager's row and a person window that names the
    // person and answers as the test says.
    Registry.RegisterCompanyManagerRows({[](TDatabaseItem &aPerson, int aPersonType, int aCompanyId) {
                                             auto &person = dynamic_cast<TPerson &>(aPerson);
                                             person.SetPersonType(aPersonType);
                                             person.SetCompany_ID(aCompanyId);
                                         },
                                         [](const TDatabaseItem &aPerson) {
                                             const auto &person = dynamic_cast<const TPerson &>(aPerson);
                                             return QStringList{person.FirstName(), person.LastName()};
                                         }});
    bool confirm = false;
    QList<int> shownTypes;
    Registry.RegisterEditor(QStringLiteral("TPerson"),
                            [&](TItemScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                                auto &person = dynamic_cast<TPerson &>(aItem);
                                shownTypes.append(person.GetPersonType());
                                person.SetFirstName(QStringLiteral("Anna"));
                                person.SetLastName(QStringLiteral("Zarządna"));
                                return confirm;
                            });
    std::unique_ptr<TCompany> firm = ReadCompany(QStringLiteral("company_type_id = 19"));
    Prepare(*firm);
    auto *view = Control<QTreeWidget>(Frame, "lviewManagers");
    const int managers = firm->CompanyManagers()->Count();
    EXPECT_EQ(view->topLevelItemCount(), managers);
    // A cancelled insert leaves the list as it was.
    Frame.InsertManager();
    EXPECT_EQ(firm->CompanyManagers()->Count(), managers);
    EXPECT_FALSE(Frame.Modified());
    confirm = true;
    Frame.InsertManager();
    ASSERT_EQ(firm->CompanyManagers()->Count(), managers + 1);
    const auto *added = dynamic_cast<const TPerson *>(firm->CompanyManagers()->Items(managers));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetPersonType(), TCustomCompany::ManagerPersonType);
    EXPECT_EQ(added->Company_ID(), firm->Id());
    ASSERT_EQ(view->topLevelItemCount(), managers + 1);
    EXPECT_EQ(view->currentItem()->text(1), QStringLiteral("Zarządna"));
    EXPECT_TRUE(Frame.Modified());
    // Every window is of the managers' type.
    Frame.EditManager();
    EXPECT_EQ(shownTypes, QList<int>({12, 12, 12}));
    // Deleting marks the manager; it stays in the list until the company is saved.
    view->currentItem()->setSelected(true);
    Messages.Answer = true;
    Frame.DeleteManager();
    EXPECT_EQ(view->topLevelItemCount(), managers);
    EXPECT_EQ(firm->CompanyManagers()->Count(), managers + 1);
    EXPECT_TRUE(firm->CompanyManagers()->Items(managers)->Deleted());

    // Branches and cash desks name no managers.
    for (const int hierarchy : {2, 3}) {
        firm->CompanyHierarchy()->SetId(hierarchy);
        Prepare(*firm);
        EXPECT_FALSE(PageShown("tsZarzad")) << hierarchy;
    }
}

TEST_F(CompanyEditorFrame, CarriersChooseABrandAndNumberFieldsTakeOnlyDigitKeys)
{
    // Two brands in the dictionary, the second the carrier's.
    std::unique_ptr<TBasicParam> brand = TBasicParam::New(bpkBrand);
    int brandIds[2] = {};
    for (int ix = 0; ix < 2; ++ix) {
        brand->SetId(0);
        brand->SetName(QStringLiteral("Marka %1").arg(ix + 1));
        ASSERT_TRUE(brand->WriteToDatabase());
        brandIds[ix] = brand->Id();
    }
    TframeEditorCompany frame;
    frame.SetdmMain(DataModule.get());
    std::unique_ptr<TCompany> carrier = Create<TCompany>(DataModule.get());
    carrier->CompanyType()->SetId(2);
    carrier->Brand()->SetId(brandIds[1]);
    frame.PrepareInterface(carrier.get(), false, {});
    auto *brands = Control<QComboBox>(frame, "cbBrands");
    EXPECT_TRUE(brands->isVisibleTo(&frame));
    EXPECT_TRUE(Control<QWidget>(frame, "btnBrands")->isVisibleTo(&frame));
    EXPECT_EQ(brands->itemText(0), QStringLiteral("<nie określono>"));
    EXPECT_EQ(brands->currentText(), QStringLiteral("Marka 2"));
    brands->setCurrentIndex(brands->findText(QStringLiteral("Marka 1")));
    frame.GetValuesFromInterface(carrier.get());
    EXPECT_EQ(carrier->Brand()->Id(), brandIds[0]);
    brands->setCurrentIndex(0);
    frame.GetValuesFromInterface(carrier.get());
    EXPECT_EQ(carrier->Brand()->Id(), 0);
    // Other companies have no brand to choose.
    carrier->CompanyType()->SetId(19);
    frame.PrepareInterface(carrier.get(), false, {});
    EXPECT_FALSE(brands->isVisibleTo(&frame));

    // Keys: digits, blanks and dashes go in, letters are dropped.
    auto *nip = Control<QLineEdit>(frame, "edNIP");
    nip->clear();
    for (const QString &typed : {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("-"), QStringLiteral("ż"),
                                 QStringLiteral(" "), QStringLiteral("2")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(nip, &press);
    }
    EXPECT_EQ(nip->text(), QStringLiteral("1- 2"));
}

// A company's code another company of its type holds: the question, and No leaves the editor
// invalid with the company as it was.
TEST_F(CompanyEditorFrame, ACodeAnotherCompanyHoldsAsksAndNoLeavesTheEditorInvalid)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 19"));
    const QString taken = QString::fromUtf8(
        server::toText(Harness.Server().database().scalar(
                           QStringLiteral("SELECT code FROM companies WHERE company_type_id = 19 AND id <> %1 AND "
                                          "code <> '' AND company_master_id = 0 ORDER BY id LIMIT 1")
                               .arg(company->Id())))
            .toUtf8());
    ASSERT_FALSE(taken.isEmpty());
    Prepare(*company);
    ASSERT_TRUE(Frame.Validate()) << "the company's own code";
    const int id = company->Id();
    company->SetCompanyCode(taken);
    Messages.Answer = false;
    EXPECT_FALSE(Frame.Validate());
    ASSERT_EQ(Messages.Questions.size(), 1);
    EXPECT_TRUE(Messages.Questions.front().startsWith(QStringLiteral("Ta firma już istnieje")));
    EXPECT_EQ(company->Id(), id);
}

// A foreign NIP (the main address's country not "pl") passes without the checksum; a Polish one
// is checked; an unchanged one is not checked at all.
TEST_F(CompanyEditorFrame, TheNipChecksumHoldsForPolishCompaniesOnly)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 19"));
    Prepare(*company);
    // The seat is the address of type 1.
    ASSERT_GT(company->CompanyAddress()->Count(), 0);
    company->CompanyAddress()->Address(0)->AddressType()->SetId(1);
    TAddress *main = company->Address();
    ASSERT_NE(main, nullptr);
    auto *nip = Control<QLineEdit>(Frame, "edNIP");
    struct TCase
    {
        const char *Country;
        const char *Nip;
        bool Valid;
    };
    for (const TCase &c :
         {TCase{"PL", "1234567890", false}, TCase{"PL", "5260250274", true}, TCase{"DE", "1234567890", true}}) {
        main->Place()->Country()->SetSymbol(QString::fromUtf8(c.Country));
        nip->setText(QString::fromUtf8(c.Nip));
        Frame.Validate();
        EXPECT_EQ(Frame.Errors().GetFrameVisible(nip), !c.Valid) << c.Country << " " << c.Nip;
    }
}

// A mark goes as soon as the user has made the field valid, not only on the next "Zapisz"; a field
// made invalid again is marked by "Zapisz" alone.
TEST_F(CompanyEditorFrame, AMarkGoesAsSoonAsTheFieldIsValid)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 19"));
    Prepare(*company);
    company->CompanyAddress()->Address(0)->AddressType()->SetId(1);
    company->Address()->Place()->Country()->SetSymbol(QStringLiteral("PL"));
    Frame.show();
    auto *name = Control<QPlainTextEdit>(Frame, "edName");
    auto *nip = Control<QLineEdit>(Frame, "edNIP");
    name->setPlainText(QString());
    nip->setText(QStringLiteral("1234567890"));
    EXPECT_FALSE(Frame.Validate());
    ASSERT_TRUE(Frame.Errors().GetFrameVisible(name));
    ASSERT_TRUE(Frame.Errors().GetFrameVisible(nip));

    QTest::keyClicks(name, QStringLiteral("Nowa"));
    EXPECT_FALSE(Frame.Errors().GetFrameVisible(name)) << "a name typed";
    EXPECT_TRUE(Frame.Errors().GetFrameVisible(nip));
    nip->setFocus();
    nip->selectAll();
    QTest::keyClicks(nip, QStringLiteral("526025027"));
    EXPECT_TRUE(Frame.Errors().GetFrameVisible(nip)) << "nine digits are no NIP yet";
    QTest::keyClicks(nip, QStringLiteral("4"));
    EXPECT_FALSE(Frame.Errors().GetFrameVisible(nip)) << "the checksum holds";
    QTest::keyClick(nip, Qt::Key_Backspace);
    EXPECT_FALSE(Frame.Errors().GetFrameVisible(nip)) << "only \"Zapisz\" marks";
    EXPECT_FALSE(Frame.Validate());
    EXPECT_TRUE(Frame.Errors().GetFrameVisible(nip));
}

// The balloon of a wrong NIP leaves the REGON beside it free: it is the field typed into next.
TEST_F(CompanyEditorFrame, TheNipBalloonLeavesTheRegonFree)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 19"));
    Prepare(*company);
    company->CompanyAddress()->Address(0)->AddressType()->SetId(1);
    company->Address()->Place()->Country()->SetSymbol(QStringLiteral("PL"));
    Frame.resize(880, 600);
    Frame.show();
    Control<QTabWidget>(Frame, "pc")->setCurrentIndex(0);
    auto *nip = Control<QLineEdit>(Frame, "edNIP");
    auto *regon = Control<QLineEdit>(Frame, "edREGON");
    ASSERT_TRUE(nip->isVisible() && regon->isVisible());
    nip->setText(QStringLiteral("1234567890"));
    EXPECT_FALSE(Frame.Validate());
    ASSERT_TRUE(Frame.Errors().GetFrameVisible(nip));
    SharedBalloonHint().ShowFor(nip);
    ASSERT_TRUE(SharedBalloonHint().isVisible());
    const QRect balloon = SharedBalloonHint().frameGeometry();
    const QRect regonPlace(regon->mapToGlobal(QPoint(0, 0)), regon->size());
    const QRect nipPlace(nip->mapToGlobal(QPoint(0, 0)), nip->size());
    EXPECT_FALSE(balloon.intersects(regonPlace));
    EXPECT_FALSE(balloon.intersects(nipPlace));
    SharedBalloonHint().HideFor(nip);
}

// Looking at another address is no change: the window's "Zapisz" and "Anuluj" stay as they were.
TEST_F(CompanyEditorFrame, ClickingAnotherAddressTabChangesNothing)
{
    std::unique_ptr<TCompany> owner =
        ReadCompany(QStringLiteral("id = (SELECT owner_id FROM addresses WHERE type_id = 20 LIMIT 1)"));
    ASSERT_GE(owner->CompanyAddress()->Count(), 2);
    Prepare(*owner);
    Frame.resize(900, 700);
    Frame.show();
    auto *tabs = Control<TClosableTabWidget>(Frame, "AddressTabControl");
    Control<QTabWidget>(Frame, "pc")->setCurrentWidget(Control<QWidget>(Frame, "tsAddress"));
    ASSERT_FALSE(Frame.Modified());
    for (const int tab : {1, 0, 1}) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        QApplication::processEvents();
        EXPECT_EQ(tabs->currentIndex(), tab);
        EXPECT_FALSE(Frame.Modified()) << "tab " << tab;
    }
    EXPECT_EQ(Frame.AddressFrame()->Address(), owner->CompanyAddress()->Address(Frame.ActiveAddressIndex()));
}

TEST_F(CompanyEditorFrame, AnOfficeOfTypeSevenTakesTheSecondStatusAndAnEmptyShortNameIsTheName)
{
    std::unique_ptr<TGovOffice> office = Create<TGovOffice>(DataModule.get());
    office->CompanyType()->SetId(7);
    Prepare(*office);
    auto *status = Control<QComboBox>(Frame, "cbxStatus");
    ASSERT_GT(status->count(), 1);
    EXPECT_EQ(status->currentIndex(), 1);
    EXPECT_FALSE(status->isEnabled());
    EXPECT_FALSE(PageShown("tsZarzad"));

    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 19"));
    Prepare(*company);
    Control<QLineEdit>(Frame, "edShortName")->clear();
    Frame.GetValuesFromInterface(company.get());
    EXPECT_FALSE(company->Name().isEmpty());
    EXPECT_EQ(company->ShortName(), company->Name());
}

// "Zarządzaj" follows the type combo also when the frame is filled while its page is disabled (the
// office's own data on the settings page).
TEST_F(CompanyEditorFrame, TheTypeButtonFollowsTheComboWhenFilledOnADisabledPage)
{
    std::unique_ptr<TCompany> owner = ReadCompany(QStringLiteral("is_owner = 1"));
    ASSERT_GE(owner->CompanyAddress()->Count(), 2);
    Frame.setEnabled(false);
    Prepare(*owner);
    Frame.setEnabled(true);
    auto *types = Control<QComboBox>(Frame, "cbxAddressType");
    auto *button = Control<QToolButton>(Frame, "btAddressType");
    EXPECT_TRUE(types->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    Frame.setEnabled(false);
    ASSERT_TRUE(Frame.SelectAddressTab(Frame.ActiveAddressIndex() == 0 ? 1 : 0));
    Frame.setEnabled(true);
    EXPECT_EQ(button->isEnabled(), types->isEnabled());
}

// Leaving an address tab needs the whole frame valid: an empty name keeps the clerk on the tab.
TEST_F(CompanyEditorFrame, TabsSwitchOnlyWhenTheFrameIsValid)
{
    std::unique_ptr<TCompany> owner =
        ReadCompany(QStringLiteral("id = (SELECT owner_id FROM addresses WHERE type_id = 20 LIMIT 1)"));
    ASSERT_GE(owner->CompanyAddress()->Count(), 2);
    Prepare(*owner);
    ASSERT_TRUE(Frame.Validate());
    auto *name = Control<QPlainTextEdit>(Frame, "edName");
    name->setPlainText(QStringLiteral("  "));
    EXPECT_FALSE(Frame.SelectAddressTab(1));
    EXPECT_EQ(Frame.ActiveAddressIndex(), 0);
    EXPECT_TRUE(Frame.Errors().GetFrameVisible(name));
    name->setPlainText(QStringLiteral("Nazwa"));
    EXPECT_TRUE(Frame.SelectAddressTab(1));
    EXPECT_EQ(Frame.ActiveAddressIndex(), 1);
}

// A document saved with its company and read back shows its type, and its windows open (properties
// and edit) as they do for a document added in the editor.
TEST_F(CompanyEditorFrame, ADocumentReadBackShowsItsTypeAndOpensItsWindows)
{
    std::unique_ptr<TCompany> firm = ReadCompany(QStringLiteral("company_type_id = 19"));
    std::unique_ptr<TCompanyDocument> document = Create<TCompanyDocument>(static_cast<TDatabaseItem *>(firm.get()));
    const int type = Scalar(QStringLiteral("SELECT MIN(id) FROM basic_params WHERE kind = 7"));
    const QString typeName =
        QString::fromUtf8(server::toText(Harness.Server().database().scalar(
                                             QStringLiteral("SELECT name FROM basic_params WHERE id = %1").arg(type)))
                              .toUtf8());
    document->SetCompanyDocumentType_ID(type);
    document->CompanyDocumentType()->SetId(type);
    document->CompanyDocumentType()->SetName(typeName);
    document->SetDescription(QStringLiteral("Umowa odczytana"));
    document->SetDate(TDateTime::EncodeDate(2026, 2, 3));
    firm->CompanyDocuments()->Add(std::move(document));
    ASSERT_TRUE(firm->WriteToDatabase());
    std::unique_ptr<TCompany> read = Create<TCompany>(DataModule.get());
    ASSERT_TRUE(read->ReadFromDatabase(firm->Id()));
    Prepare(*read);
    auto *view = Control<QTreeWidget>(Frame, "lviewDocuments");
    QTreeWidgetItem *row = nullptr;
    for (int ix = 0; ix < view->topLevelItemCount(); ++ix)
        if (view->topLevelItem(ix)->text(3) == QStringLiteral("Umowa odczytana"))
            row = view->topLevelItem(ix);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(2), typeName);
    view->setCurrentItem(row);
    row->setSelected(true);
    for (const char *button : {"btnShowDocuments", "btnEditDocuments"}) {
        TOnModal<TfrmBaseEditor> window([](TfrmBaseEditor &aWindow) { aWindow.SetModalResult(mrCancel); });
        Control<QToolButton>(Frame, button)->click();
        EXPECT_TRUE(window.Ran) << button;
        EXPECT_TRUE(Messages.Errors.isEmpty())
            << button << ": " << Messages.Errors.join(QLatin1Char('|')).toStdString();
    }
}

// A stored company number beyond the edit's four digits is kept unless the clerk changes it.
TEST_F(CompanyEditorFrame, ANumberBeyondTheEditsRangeIsKeptUnlessChanged)
{
    std::unique_ptr<TCompany> firm = ReadCompany(QStringLiteral("company_type_id = 19"));
    firm->SetINumber(20100);
    Prepare(*firm);
    auto *number = Control<QSpinBox>(Frame, "edNumber");
    EXPECT_EQ(number->value(), 9999);
    Frame.GetValuesFromInterface(firm.get());
    EXPECT_EQ(firm->INumber(), 20100);
    number->setValue(12);
    Frame.GetValuesFromInterface(firm.get());
    EXPECT_EQ(firm->INumber(), 12);
}

// On the demo's data the program's address types hold: a firm's seat (1) and mailing address (2)
// are found by their ids, the seat's tab keeps no close glyph, and neither type, read-only in the
// dictionary, is taken by a second live address; a closed one no longer counts.
TEST_F(CompanyEditorFrame, TheDemosSeatAndMailingAddressesFollowTheProgramsTypes)
{
    std::unique_ptr<TCompany> firm =
        ReadCompany(QStringLiteral("company_type_id = 19 AND id IN (SELECT owner_id FROM addresses"
                                   " WHERE owner_class = 'Companies.TCompany' AND type_id = 2)"));
    ASSERT_NE(firm->Address(), nullptr);
    ASSERT_NE(firm->MailingAddress(), nullptr);
    EXPECT_NE(firm->Address(), firm->MailingAddress());
    Prepare(*firm);
    auto *tabs = Control<TClosableTabWidget>(Frame, "AddressTabControl");
    auto *types = Control<QComboBox>(Frame, "cbxAddressType");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0).trimmed(), QStringLiteral("Siedziba"));
    EXPECT_TRUE(tabs->HideClose(0));
    EXPECT_FALSE(tabs->HideClose(1));
    const int seat = Frame.ActiveAddressIndex();
    ASSERT_EQ(firm->CompanyAddress()->Address(seat), firm->Address());
    const int mailing = 1 - seat;
    ASSERT_EQ(firm->CompanyAddress()->Address(mailing), firm->MailingAddress());

    Frame.AddTabsClick();
    const int copy = Frame.ActiveAddressIndex();
    ASSERT_EQ(copy, 2);
    const auto choose = [&](int aTypeId) {
        const int item = IndexOfDatabaseItemId(types, aTypeId);
        ASSERT_GT(item, 0) << aTypeId;
        types->setCurrentIndex(item);
        Frame.cbxAddressTypeChange();
    };
    for (const auto &[typeId, valid] :
         {std::pair{1, false}, std::pair{2, false}, std::pair{6, true}, std::pair{20, true}}) {
        SCOPED_TRACE(typeId);
        choose(typeId);
        EXPECT_EQ(Frame.Validate(), valid);
        EXPECT_EQ(Frame.Errors().GetFrameVisible(types), !valid);
        if (!valid) {
            EXPECT_EQ(Frame.Errors().GetFrameMessage(types), TframeEditorCompany::AddressTypeRepeatMessage);
        }
    }
    // The post-office box closed, the copy becomes the mailing address and is saved as such.
    ASSERT_TRUE(Frame.CloseAddressTab(mailing));
    ASSERT_TRUE(Frame.SelectAddressTab(copy));
    choose(2);
    ASSERT_TRUE(Frame.Validate());
    Frame.GetValuesFromInterface(firm.get());
    ASSERT_TRUE(firm->WriteToDatabase());
    std::unique_ptr<TCompany> read = Create<TCompany>(DataModule.get());
    ASSERT_TRUE(read->ReadFromDatabase(firm->Id()));
    ASSERT_EQ(read->CompanyAddress()->Count(), 2);
    ASSERT_NE(read->MailingAddress(), nullptr);
    EXPECT_EQ(read->MailingAddress()->Street(), read->Address()->Street());
    EXPECT_EQ(read->Address()->AddressType()->Id(), 1);
}

// "Dodaj" copies the active address with its place: a postal code typed over the copy finds its
// own place as on a new address, while the place's own code looks nothing up.
TEST_F(CompanyEditorFrame, ACodeTypedOverACopiedAddressFindsItsPlace)
{
    std::unique_ptr<TCompany> firm = ReadCompany(QStringLiteral(
        "company_type_id = 19 AND id IN (SELECT owner_id FROM addresses WHERE owner_class = 'Companies.TCompany')"));
    Prepare(*firm);
    const int seat = Frame.ActiveAddressIndex();
    const int seatPlace = firm->CompanyAddress()->Address(seat)->Place()->Id();
    ASSERT_GT(seatPlace, 0);
    const int niepolomice =
        Scalar(QStringLiteral("SELECT id FROM tt_places WHERE zip_code = '32-005' AND name = 'Niepołomice'"));
    ASSERT_GT(niepolomice, 0);
    ASSERT_NE(niepolomice, seatPlace);
    TframeAddress *frame = Frame.AddressFrame();
    auto *zipCode = Control<QLineEdit>(*frame, "edZipCode");
    auto *place = Control<QLineEdit>(*frame, "edPlace");
    struct TCase
    {
        const char *Typed;
        bool Found; // the copy takes Niepołomice
    };
    for (const TCase &c : {TCase{"32005", true}, TCase{"32-005", true}, TCase{nullptr, false}}) {
        Frame.AddTabsClick();
        const TAddress *copy = firm->CompanyAddress()->Address(Frame.ActiveAddressIndex());
        ASSERT_EQ(copy->Place()->Id(), seatPlace);
        ASSERT_EQ(place->text(), copy->Place()->Name());
        // Without a text of its own the case retypes the copied place's code.
        const QString typed = c.Typed ? QString::fromLatin1(c.Typed) : zipCode->text();
        SCOPED_TRACE(typed.toStdString());
        zipCode->clear();
        QTest::keyClicks(zipCode, typed);
        frame->edZipCodeExit();
        EXPECT_EQ(copy->Place()->Id(), c.Found ? niepolomice : seatPlace);
        EXPECT_EQ(place->text(), copy->Place()->Name());
        if (c.Found) {
            EXPECT_EQ(zipCode->text(), QStringLiteral("32-005"));
            EXPECT_NEAR(copy->GeoPoint()->Latitude().AsDouble(), 50.0339, 1e-6);
        }
        // The seat keeps its place.
        EXPECT_EQ(firm->CompanyAddress()->Address(seat)->Place()->Id(), seatPlace);
        // Each case's copy gets a type so that the next "Dodaj" may leave it.
        const int item = IndexOfDatabaseItemId(Control<QComboBox>(Frame, "cbxAddressType"), 20);
        Control<QComboBox>(Frame, "cbxAddressType")->setCurrentIndex(item);
        Frame.cbxAddressTypeChange();
        ASSERT_TRUE(Frame.SelectAddressTab(seat));
    }
}
