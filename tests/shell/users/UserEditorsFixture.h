#pragma once

// The server side of the user and group editor tests (the demo installation with "jan" as the
// administrator) and a module catalogue whose actions stand in two places and include the
// all-or-nothing tags 110, 111 and 120.
#include "core/users/ModuleCatalogue.h"
#include "platform/seam/Seam.h"
#include "tests/support/DataModuleFixture.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

inline constexpr char UserEditorsCatalogue[] =
    R"({"Companies":[{"CompanyCode":"DEMO","Applications":[{"Id":9,"Modules":[
    {"Name":"Administracja","Tag":0,"Modules":[
        {"Name":"Grupy i użytkownicy","Tag":120,"Modules":[]},
        {"Name":"Parametry","Tag":1002,"Modules":[]}]},
    {"Name":"Tessmira","Tag":43000,"Modules":[
        {"Name":"Mieszkańcy","Tag":43001,"Modules":[]},
        {"Name":"Sesje","Tag":110,"Modules":[]},
        {"Name":"Zakończ sesję","Tag":111,"Modules":[]},
        {"Name":"Grupy i użytkownicy","Tag":120,"Modules":[]},
        {"Name":"Wykaz kart","Tag":43002,"Modules":[{"Name":"Parametry","Tag":1002,"Modules":[]}]}]}]}]}]})";

class UserEditorsFixture : public ::testing::Test, public TDataModuleFixture
{
protected:
    UserEditorsFixture()
    {
        SeedDemo();
        SetModuleCatalogue(*TModuleCatalogue::FromJson(UserEditorsCatalogue));
        DataModule->Privileges().Clear();
        BuildGroupPrivileges(DataModule->Privileges(), -1);
    }
    ~UserEditorsFixture() override
    {
        SetModuleCatalogue({});
        Seams.Restore();
    }

    const TSeamSnapshot Seams; // the editors a test installs are taken out again
};

// Answers modal windows as a person would: each step waits (without sleeping) until its
// condition holds while a window of type T is the active modal one, then acts on it. Steps not
// reached by the deadline fail the test and the window is rejected so that nothing hangs.
template <class T> class TModalAnswers
{
public:
    struct TStep
    {
        std::function<bool(T &)> Ready;
        std::function<void(T &)> Act;
    };

    explicit TModalAnswers(std::deque<TStep> aSteps) : FSteps(std::move(aSteps))
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { Poll(); });
        FTimer.start();
    }
    ~TModalAnswers() { EXPECT_TRUE(FSteps.empty()) << FSteps.size() << " steps of the modal window did not run"; }
    TModalAnswers(const TModalAnswers &) = delete;
    TModalAnswers &operator=(const TModalAnswers &) = delete;

private:
    void Poll()
    {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window || FSteps.empty() || !window->isVisible())
            return;
        if (++FPolls > 2000) { // ten seconds
            FSteps.clear();
            static_cast<QDialog *>(window)->reject();
            return;
        }
        if (FSteps.front().Ready && !FSteps.front().Ready(*window))
            return;
        const TStep step = FSteps.front();
        FSteps.pop_front();
        step.Act(*window);
    }

    std::deque<TStep> FSteps;
    QTimer FTimer;
    int FPolls = 0;
};
