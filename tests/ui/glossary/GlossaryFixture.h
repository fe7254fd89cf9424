#pragma once

// A browse frame over the demo server's payment types ("Gotówka" and "Karta płatnicza" are
// predefined, read-only entries; "Przelew" is the office's own), read from the server through the
// dictionary procedure into the data module's first custom data set. The list is read again from
// the server whenever the frame refreshes it. Dictionary entries are removed the way the dictionary
// page removes them: the whole list is saved without the entry.
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/util/VQPrivilagesUtil.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "platform/strings/StringList.h"
#include "server/methods/BasicParams.h"
#include "tests/support/DataModuleFixture.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QAction>
#include <QToolButton>

#include <functional>
#include <memory>

// The main window's last action and the user's privilege for it, with the read-only flag a test sets.
class TViewPrivilege final : public IMainWindowActions, public IUserPrivileges
{
public:
    static constexpr int ActionTag = 4711;
    bool ReadOnly = false;
    std::optional<int> LastExecutedActionTag() const override { return ActionTag; }
    bool IsLoggedIn() const override { return true; }
    std::optional<bool> PrivilegeReadOnly(int aTag) const override
    {
        return aTag == ActionTag ? std::optional<bool>(ReadOnly) : std::nullopt;
    }
};

class TGlossaryFixture : public TDataModuleFixture
{
public:
    // The entries' screens answered by aScreens for the rest of the test.
    static void RegisterEntryScreens(std::function<bool(TBasicParam &aEntry, TItemScreen aScreen)> aScreens)
    {
        Screens().RegisterEditor(
            TBasicParam::StaticClass().ClassName(),
            [aScreens](TItemScreen aScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                return aScreens(static_cast<TBasicParam &>(aItem), aScreen);
            });
    }

    static inline const QString PaymentTypes = QStringLiteral("@tbl=[dbo].[SLS_PaymentType]");
    static inline const QString EmptyDictionary = QStringLiteral("@tbl=[dbo].[PLAN_TaskGroup]");

    TGlossaryFixture()
    {
        server::seedBasicParamDemo(Harness.Server());
        Fields.Add(QStringLiteral("NAME=Nazwa,160"));
        Fields.Add(QStringLiteral("DESCRIPTION=Opis,240"));
        Action.setObjectName(QStringLiteral("actPaymentTypes"));
    }

    // The frame over the rows of aTable for aItem (the payment types' entry by default).
    std::unique_ptr<TframeGlossaryBase> NewFrame(bool aMultiSelect = false, const QString &aTable = PaymentTypes,
                                                 TDatabaseItem *aItem = nullptr)
    {
        FTable = aTable;
        if (!OpenRows())
            return nullptr;
        auto frame = std::make_unique<TframeGlossaryBase>();
        frame->resize(900, 600);
        frame->HistoryEnabled = FrameHistory;
        frame->CompareEnabled = FrameCompare;
        QObject::connect(
            frame.get(), &TframeGlossaryBase::AfterCreateGlossary, frame.get(), [this](TframeGlossaryBase *aFrame) {
                aFrame->SetOnRequery([this](TDatabaseItem *, TObject *, const TVariantArray &) { (void)OpenRows(); });
            });
        DeleteOnServer(*frame);
        if (!frame->InitializeGridWithSearch({.Action = &Action,
                                              .Caption = QStringLiteral("Rodzaje płatności"),
                                              .DatabaseItem = aItem ? aItem : Entry.get(),
                                              .DisplayFields = &Fields,
                                              .DataSet = Rows(),
                                              .MultiSelect = aMultiSelect}))
            return nullptr;
        frame->show();
        return frame;
    }

    // The frame's delete goes to the payment types' list on the server.
    static QMetaObject::Connection DeleteOnServer(TframeGlossaryBase &aFrame)
    {
        return QObject::connect(&aFrame, &TframeGlossaryBase::DeleteFromDatabase, &aFrame,
                                [](TDatabaseItem *, TframeGlossaryBasic *aGlossary, bool &aResult) {
                                    std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkPaymentType);
                                    aResult =
                                        list->ReadFromDatabase(0) &&
                                        list->DeleteByID(aGlossary->CurrentDatabaseItem_ID(), bpkPaymentType, false) &&
                                        list->WriteToDatabase();
                                });
    }

    TClientDataSet *Rows() { return &FRows; }
    bool OpenRows()
    {
        DataModule->DataSetClose(&FRows);
        return DataModule->DataSetOpen(&FRows, FTable, QStringLiteral("dbo"), QStringLiteral("BasicParam_GetAll"),
                                       true);
    }

    // The names in the list, in its order.
    QStringList ListedNames()
    {
        QStringList names;
        TClientDataSet *rows = Rows();
        const int position = rows->RecNo();
        for (rows->First(); !rows->Eof(); rows->Next())
            names << rows->FieldByName(QStringLiteral("NAME")).AsString();
        rows->SetRecNo(position);
        return names;
    }

    // The payment types the server keeps now.
    QStringList StoredNames()
    {
        std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkPaymentType);
        QStringList names;
        if (list->ReadFromDatabase(0))
            for (int i = 0; i < list->Count(); ++i)
                names << list->GetItem(i)->Name();
        return names;
    }

    int IdOf(const QString &aName)
    {
        TClientDataSet *rows = Rows();
        for (rows->First(); !rows->Eof(); rows->Next())
            if (rows->FieldByName(QStringLiteral("NAME")).AsString() == aName)
                return rows->FieldByName(QStringLiteral("ID")).AsInteger();
        return 0;
    }

    // The page's choices applied to every frame made.
    bool FrameHistory = false;
    bool FrameCompare = false;
    std::unique_ptr<TBasicParam> Entry = TBasicParam::New(bpkPaymentType);
    TStringList Fields;
    QAction Action;
    TViewPrivilege Privilege;
    const TSeamGuard<const IMainWindowActions *> FActions{&SetMainWindowActions, &Privilege};
    const TSeamGuard<const IUserPrivileges *> FPrivileges{&SetUserPrivileges, &Privilege};

private:
    QString FTable = PaymentTypes;
    TClientDataSet FRows;
};
