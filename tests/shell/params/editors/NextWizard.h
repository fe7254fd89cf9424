#pragma once

// Drives the next wizard that shows, wherever it is made (EditLPCParameter makes its own): the
// steps run inside its loop as a person's actions would (tests/ui/ModalScript).
#include "tests/ui/ModalScript.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TfrmBaseWizard;

class TNextWizard final : public QObject
{
public:
    explicit TNextWizard(QList<TModalScript::TStep> aSteps);
    ~TNextWizard() override;

    // The wizard once it has shown; nullptr before (and when none showed).
    TfrmBaseWizard *Wizard() const { return FWizard; }
    bool Shown() const { return FShown; }
    bool Finished() const { return FScript && FScript->Finished(); }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QList<TModalScript::TStep> FSteps;
    QPointer<TfrmBaseWizard> FWizard;
    std::unique_ptr<TModalScript> FScript;
    bool FShown = false;
};
