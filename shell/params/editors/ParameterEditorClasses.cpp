#include "shell/params/editors/ParameterEditorClasses.h"

#include "core/objects/ClassNameTable.h"

namespace {

// A seam, so that frames a test registers are gone after it.
TClassNameTable<TParameterEditorClass> &EditorClasses()
{
    static TClassNameTable<TParameterEditorClass> seam;
    return seam;
}

} // namespace

void RegisterParameterEditorClass(const QString &AClassName, const TParameterEditorClass &AClass)
{
    SetClassNameEntry(EditorClasses(), AClassName, AClass);
}

TParameterEditorClass FindParameterEditorClass(const QString &AClassName)
{
    if (AClassName.isEmpty())
        return {};
    return EditorClasses().Get().value(AClassName);
}
