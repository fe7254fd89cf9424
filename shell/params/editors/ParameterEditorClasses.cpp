#include "shell/params/editors/ParameterEditorClasses.h"

#include "platform/seam/Seam.h"

#include <QHash>

namespace {

using TEditorClasses = QHash<QString, TParameterEditorClass>;

// A seam, so that frames a test registers are gone after it.
TSeam<TEditorClasses> &EditorClasses()
{
    static TSeam<TEditorClasses> seam;
    return seam;
}

} // namespace

void RegisterParameterEditorClass(const QString &AClassName, const TParameterEditorClass &AClass)
{
    TEditorClasses classes = EditorClasses().Get();
    classes.insert(AClassName, AClass);
    EditorClasses().Set(std::move(classes));
}

TParameterEditorClass FindParameterEditorClass(const QString &AClassName)
{
    if (AClassName.isEmpty())
        return {};
    return EditorClasses().Get().value(AClassName);
}
