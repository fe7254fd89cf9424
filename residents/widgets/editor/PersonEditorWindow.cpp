#include "residents/widgets/editor/PersonEditorWindow.h"

#include "core/objects/DBTransActions.h"
#include "core/util/VQUtils.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/DBClassesPersonHelper.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/HistoryView.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QScopeGuard>

namespace {

constexpr int MessageFromMemoryFlag = 1;

TSeam<TSendMessageToCitizen> &SendMessageSeam()
{
    static TSeam<TSendMessageToCitizen> seam;
    return seam;
}

bool OpenPersonScreen(TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    auto &person = static_cast<TPerson &>(aItem);
    const bool erased = person.GetPersonType() == TPerson::ptDataErased;
    switch (aScreen) {
    case TItemScreen::Edit:
        if (erased) {
            PersonUserShowProperty(person.DBActions(), person, ATop, AParams, ALeft);
            return false;
        }
        return PersonUserEdit(person.DBActions(), person, ATop, AParams, ALeft);
    case TItemScreen::Insert:
        return PersonUserInsert(person.DBActions(), person, ATop, AParams, ALeft);
    case TItemScreen::ShowProperty:
        PersonUserShowProperty(person.DBActions(), person, ATop, AParams, ALeft);
        return false;
    case TItemScreen::ShowHistory: {
        // A list hands over the id alone: the person is read for the title and the erased mark.
        const std::unique_ptr<TDatabaseItem> read = ReadHistoryItem(person);
        auto *stored = dynamic_cast<TPerson *>(read.get());
        TPerson &shown = stored ? *stored : person;
        // An erased person's versions hold the erased data: refused.
        if (shown.GetPersonType() != TPerson::ptDataErased)
            PersonUserShowHistory(shown, AParams);
        return false;
    }
    }
    return false;
}

} // namespace

namespace {

// The list's data set the window steps through with its previous and next buttons: the second of
// exactly two parameters, as an object or as the list's "GridDataSet" handle.
TClientDataSet *ListDataSetOf(const TVariantArray &AParams)
{
    if (AParams.size() != 2)
        return nullptr;
    if (auto *data = dynamic_cast<TClientDataSet *>(AParams[1].AsObject()))
        return data;
    return dynamic_cast<TClientDataSet *>(ParamAsObject(QStringLiteral("GridDataSet"), AParams));
}

} // namespace

bool ShowPersonEditorWindow(TDBActions *actions, TPerson &person, int ATop, bool aSaveToDatabase, bool aReadOnly,
                            const QString &aCaption, const TVariantArray &AParams, int ALeft)
{
    TfrmBaseEditor window;
    TframePersonEditor *frame = nullptr;
    {
        const TBusyCursor busy;
        // Made in the window, the frame has the window's font from the start: the window takes it
        // without handing the font down again, and the street lists, made last, have it as they
        // are made instead of building their drop-downs for a change of font.
        frame = new TframePersonEditor(&window);
        // The window is shown right after the loading: the sheets beside the main one are made
        // when the clerk first turns to them.
        frame->SetSheetsWhenShown(true);
        frame->resize(frame->width(), person.GetPersonType() == TPerson::ptPassenger ? 560 : 460);
        window.SetFrame(frame);
        frame->SetdmMain(actions ? actions->dmMain() : nullptr);
        switch (person.GetPersonType()) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 10:
            window.resize(window.width(), 700);
            break;
        case 11:
        case 99:
            window.resize(window.width(), 600);
            break;
        case 12:
        case 13:
        case 100:
            window.resize(window.width(), 540);
            break;
        default:
            break;
        }
        CentreOnScreen(window);
        window.SaveToDatabase = aSaveToDatabase;
        window.ShowModalOldStyle = !aSaveToDatabase;
        window.SetCaption(aCaption);
        window.SetTitle(TPerson::PersonType_Name(person.GetPersonType()));
        PositionForm(&window, ATop, ALeft);
        window.Initialize(&person, aReadOnly, AParams, ListDataSetOf(AParams));
    }
    const bool confirmed = window.ShowModal() == mrOk;
    if (confirmed && aSaveToDatabase)
        frame->SavePersonAttributes(person.Id());
    return confirmed;
}

TSendMessageToCitizen SetSendMessageToCitizen(TSendMessageToCitizen aScreen)
{
    return SendMessageSeam().Set(std::move(aScreen));
}

void SendMessageToResident(TPerson &aPerson)
{
    const TSendMessageToCitizen screen = SendMessageSeam().Get();
    if (!screen)
        return;
    aPerson.SetFlag(MessageFromMemoryFlag);
    const auto clear = qScopeGuard([&aPerson] { aPerson.ClearFlag(MessageFromMemoryFlag); });
    (void)screen(aPerson, true);
}

void RegisterPersonEditor(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterEditor(TPerson::StaticClass().ClassName(), OpenPersonScreen);
    // A company's managers are persons; the company editor lists them by these rows.
    aRegistry.RegisterCompanyManagerRows({[](TDatabaseItem &aPerson, int aPersonType, int aCompanyId) {
                                              if (auto *person = dynamic_cast<TPerson *>(&aPerson)) {
                                                  person->SetPersonType(aPersonType);
                                                  person->SetCompany_ID(aCompanyId);
                                              }
                                          },
                                          [](const TDatabaseItem &aPerson) {
                                              const auto *person = dynamic_cast<const TPerson *>(&aPerson);
                                              return person ? QStringList{person->FirstName(),   person->LastName(),
                                                                          person->PESEL(),       person->Phone(),
                                                                          person->MobilePhone(), person->Email()}
                                                            : QStringList();
                                          }});
}
