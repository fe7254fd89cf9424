#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <utility>

// The controls of the parameter editors are found by name (tests and the hosting step look them
// up as the form names them): each is made with its parent and its object name at once.
template <class TControl, class... TArgs> TControl *NamedControl(QWidget *AParent, const char *AName, TArgs &&...AArgs)
{
    auto *control = new TControl(std::forward<TArgs>(AArgs)..., AParent);
    control->setObjectName(QString::fromLatin1(AName));
    return control;
}

// A plain caption beside a control.
inline QLabel *Caption(QWidget *AParent, const QString &AText)
{
    return new QLabel(AText, AParent);
}

// A page inside a scroll area of its own, for editors that must fit beside a large neighbour.
inline QScrollArea *ScrollingPage(QWidget *APage)
{
    auto *area = new QScrollArea(APage->parentWidget());
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(APage);
    return area;
}
