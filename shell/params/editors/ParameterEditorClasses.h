#pragma once

#include <QString>

#include <functional>

class QWidget;
class TframeBaseParameterEditor;

// The editor frames by registered class name: a set's document names the frame that edits it
// (editorClassName), and the configuration wizard creates it from here. Each frame registers at
// start-up; a new editor needs nothing else.
using TParameterEditorClass = std::function<TframeBaseParameterEditor *(QWidget *AOwner)>;

// A later registration of the same name replaces the earlier one.
void RegisterParameterEditorClass(const QString &AClassName, const TParameterEditorClass &AClass);
template <class TFrame> void RegisterParameterEditorClass()
{
    RegisterParameterEditorClass(QString::fromLatin1(TFrame::staticMetaObject.className()),
                                 [](QWidget *AOwner) -> TframeBaseParameterEditor * { return new TFrame(AOwner); });
}
// The class registered under the name (case counts); empty when none, also for an empty name.
TParameterEditorClass FindParameterEditorClass(const QString &AClassName);
