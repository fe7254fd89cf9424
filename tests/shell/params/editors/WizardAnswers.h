#pragma once

// Answers every modal wizard that shows, each once, in the order they come: a report's step, the
// name step and the preview its buttons open from inside it.
#include "ui/wizard/BaseWizard.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>

class TWizardAnswers
{
public:
    explicit TWizardAnswers(std::function<void(TfrmBaseWizard &)> aAnswer) : FAnswer(std::move(aAnswer))
    {
        FPoll.setInterval(10);
        QObject::connect(&FPoll, &QTimer::timeout, [this]() {
            auto *wizard = qobject_cast<TfrmBaseWizard *>(QApplication::activeModalWidget());
            // A wizard that went is forgotten: the next may be made at the same address.
            if (!wizard || FLast == wizard)
                return;
            FLast = wizard;
            ++Count;
            FAnswer(*wizard);
        });
        FPoll.start();
    }
    int Count = 0;

private:
    std::function<void(TfrmBaseWizard &)> FAnswer;
    QPointer<TfrmBaseWizard> FLast;
    QTimer FPoll;
};
