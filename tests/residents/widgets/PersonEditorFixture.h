/*
 * Seeds the harness's server with residents, territory and parameter sets, then opens person
 * editor windows over person objects so that tests can work the controls and look at the tables
 * directly. A test makes a person, stores it first where the editor should meet a saved one, opens
 * a window over it and finds controls by object name. The person has to outlive its window, so it
 * is declared before it. Parameter cache, document type managers and the registered address
 * setting live outside the fixture object, which is why its constructor resets them and a changed
 * parameter set is followed by a cache clear.
 */
#pragma once

// The person editor against the project's server with the demo's territory, its street lists and
// parameter sets: editor windows prepared as the person dialogs prepare them (not shown), the
// required-data set 560 put as a test needs it, and the controls by name.
#include "core/app/Globals.h"
#include "core/lpc/LPCParameterClasses.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoResidentView.h"
#include "server/demo/DemoTerritory.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "ui/editors/BaseEditorForm.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// The editor window over aPerson, prepared as the person dialogs prepare it, not shown.
inline std::unique_ptr<TfrmBaseEditor> OpenPersonEditorWindow(TPerson &aPerson, TdmMain *aDataModule,
                                                              bool aReadOnly = false)
{
    // The frame is created with the window as its Qt parent and must be set, with its data module,
    // before Initialize hands over the person. The person goes in by address, so the caller keeps
    // ownership.
    auto window = std::make_unique<TfrmBaseEditor>();
    auto *frame = new TframePersonEditor(window.get());
    window->SetFrame(frame);
    frame->SetdmMain(aDataModule);
    window->Initialize(&aPerson, aReadOnly, {}, nullptr);
    return window;
}

// A control of aWindow by its name; a missing one fails the test.
template <class T> T *NamedControl(const QWidget &aWindow, const char *aName)
{
    // The search goes through all descendants, not just direct children. EXPECT records the
    // failure but does not stop the test, so a missing control still comes back as null.
    T *control = aWindow.findChild<T *>(QLatin1String(aName));
    EXPECT_TRUE(control) << aName;
    return control;
}

// Parameter set 560 (the resident data a save requires) with these items.
inline void PutRequiredResidentData(server::Server &aServer, bool aPesel, bool aAddress, bool aStreets = false,
                                    bool aBuildings = false)
{
    // The items carry booleans as text, so the flags become the words true and false.
    const auto flag = [](bool aOn) { return aOn ? QStringLiteral("true") : QStringLiteral("false"); };
    // All four items are written each time, so a flag the caller leaves out is stored as false
    // instead of being absent from the set.
    const QString items =
        server::lpcItem("boolean", 102, QStringLiteral("Pesel"), flag(aPesel)) +
        server::lpcItem("boolean", 103, QStringLiteral("Address"), flag(aAddress)) +
        server::lpcItem("boolean", 104, QStringLiteral("UseStreetDictionary"), flag(aStreets)) +
        server::lpcItem("boolean", 105, QStringLiteral("UseStreetBuildingDictionary"), flag(aBuildings));
    server::putLpcParameter(aServer, 560, QStringLiteral("Wymagane dane mieszkańca"),
                            server::lpcDocument(QString(), QStringLiteral("Wymagane dane mieszkańca"), items));
    // Sets already read stay in the client's cache; without this the next editor could still work
    // with the previous requirements.
    ClearLPCParameterCache();
}

// Tests derive from this to get a harness with its data already seeded. Derived constructors run
// after this one, so they can add to the seeded data or replace it.
class PersonEditorFixture : public TServerGlobalsFixture
{
protected:
    PersonEditorFixture()
    {
        RegisterPersonClasses();
        RegisterDriverTypeXDriverDocClasses();
        RegisterTerritorialDivisionClasses();
        server::Server &srv = Harness.Server();
        server::registerResidentsAndCompanies(srv);
        server::grantPrivileges(srv.database(), Harness.UserId(), {server::ResidentsTag});
        server::seedLpcParameterDemo(srv);
        server::seedLpcParameterSetsDemo(srv);
        server::seedDemoTerritory(srv);
        server::seedDemoResidentView(srv);
        // These managers and the parameter cache are global, so what an earlier test loaded would
        // otherwise be used against this test's newly seeded server.
        DriverDocTypeManagers()->Clear();
        ClearLPCParameterCache();
        SetRegisteredAddressEnabled(1);
    }
    ~PersonEditorFixture() override
    {
        // The constructor turned this global setting on; it is put back to 0 so that tests of
        // other fixtures do not inherit it.
        SetRegisteredAddressEnabled(0);
        ClearLPCParameterCache();
    }

    server::Database &Db() { return Harness.Server().database(); }

    // Parameter set 560 with these items.
    void PutRequired(bool aPesel, bool aAddress, bool aStreets = false, bool aBuildings = false)
    {
        PutRequiredResidentData(Harness.Server(), aPesel, aAddress, aStreets, aBuildings);
    }

    // Builds the person in memory only; nothing reaches the server until it is passed through
    // Stored.
    std::unique_ptr<TPerson> Person(int aType, const QString &aFirstName = QStringLiteral("Ewa"),
                                    const QString &aLastName = QStringLiteral("Lis"), const QString &aPesel = QString())
    {
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(aType);
        person->SetFirstName(aFirstName);
        person->SetLastName(aLastName);
        person->SetPESEL(aPesel);
        return person;
    }
    // Takes ownership, writes the person and hands the same object back, so a caller can write
    // person = Stored(std::move(person)) and go on using its id.
    std::unique_ptr<TPerson> Stored(std::unique_ptr<TPerson> aPerson)
    {
        EXPECT_TRUE(aPerson->WriteToDatabase());
        return aPerson;
    }

    std::unique_ptr<TfrmBaseEditor> Open(TPerson &aPerson, bool aReadOnly = false)
    {
        return OpenPersonEditorWindow(aPerson, DataModule.get(), aReadOnly);
    }
    // Dereferences the lookup directly, so the window must come from Open or
    // OpenPersonEditorWindow, which put the frame in it.
    static TframePersonEditor &Frame(const QWidget &aWindow)
    {
        return *aWindow.findChild<TframePersonEditor *>(QStringLiteral("framePersonEditor"));
    }

    template <class T> static T *Control(const QWidget &aWindow, const char *aName)
    {
        return NamedControl<T>(aWindow, aName);
    }

    // The user leaves the control.
    static void Leave(QWidget *aControl)
    {
        // A window that is not shown cannot hold real focus, so the event is sent by hand.
        // sendEvent delivers it before returning, which lets the event live on the stack and the
        // test check the result at once.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(aControl, &out);
    }

    // MIN settles on the lowest id when several places share the name, and still gives one row,
    // holding NULL, when none has it.
    int PlaceId(const QString &aName)
    {
        return static_cast<int>(
            server::toInt64(Db().scalar(QStringLiteral("SELECT MIN(id) FROM tt_places WHERE name = ?1"), {aName})));
    }
    // A street of a place with its buildings; answers the street's id.
    int AddStreet(int aPlaceId, const QString &aName, const QStringList &aBuildings)
    {
        Db().query(QStringLiteral("INSERT INTO driver_streets (Place_ID, NAME) VALUES (?1, ?2)"),
                   {qint64(aPlaceId), aName});
        // Read before the buildings are inserted, since each of those inserts would replace the
        // last id with its own.
        const qint64 street = Db().lastInsertId();
        for (const QString &number : aBuildings)
            Db().query(QStringLiteral("INSERT INTO driver_street_buildings (DriverStreet_ID, NUMBER) VALUES (?1, ?2)"),
                       {street, number});
        return static_cast<int>(street);
    }

    // The stored procedures asked by name, as their requests carried them.
    int ProcedureRequests(const QString &aName) const
    {
        // Requests name the procedure under one of two keys; an entry matching under both still
        // counts once. A body that is not a JSON object parses to an empty one and matches no real
        // name.
        int count = 0;
        for (const server::JournalEntry &entry : Harness.Journal()) {
            const QJsonObject body = QJsonDocument::fromJson(entry.body).object();
            if (body.value(QLatin1String("stroredprocname")).toString() == aName ||
                body.value(QLatin1String("proc")).toString() == aName)
                ++count;
        }
        return count;
    }
};
