#pragma once

// Answers the next dialog of that object name that shows, as a person would: the step runs
// inside the dialog's own loop, once the dialog is on screen.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class TNextDialog final : public QObject
{
public:
    using TStep = std::function<void(QDialog &ADialog)>;

    TNextDialog(QString AObjectName, TStep AStep);
    ~TNextDialog() override;

    bool Answered() const { return FAnswered; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QString FObjectName;
    TStep FStep;
    bool FShown = false;
    bool FAnswered = false;
};
