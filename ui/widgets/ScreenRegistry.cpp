#include "ui/widgets/ScreenRegistry.h"

#include "platform/seam/Seam.h"

#include <QHash>

namespace {

struct TScreens
{
    QHash<QString, QList<TViewAction>> ViewTables;
    TListPageSheetFactory ListPageSheet;
};

TSeam<TScreens> &Registered()
{
    static TSeam<TScreens> seam;
    return seam;
}

template <class F> void Change(F aChange)
{
    TScreens screens = Registered().Get();
    aChange(screens);
    Registered().Set(std::move(screens));
}

} // namespace

void TScreenRegistry::RegisterEditor(const QString &aClassName, TItemScreens aScreens)
{
    RegisterItemScreens(aClassName, std::move(aScreens));
}

void TScreenRegistry::RegisterViewAction(const QString &aTable, TViewAction aAction)
{
    Change([&](TScreens &aScreens) {
        QList<TViewAction> &table = aScreens.ViewTables[aTable];
        for (TViewAction &row : table)
            if (row.Name == aAction.Name) {
                row = std::move(aAction);
                return;
            }
        table.append(std::move(aAction));
    });
}

QList<TViewAction> TScreenRegistry::ViewActions(const QString &aTable) const
{
    return Registered().Get().ViewTables.value(aTable);
}

void TScreenRegistry::RegisterListPageSheet(TListPageSheetFactory aFactory)
{
    Change([&](TScreens &aScreens) { aScreens.ListPageSheet = std::move(aFactory); });
}

TListPageSheetFactory TScreenRegistry::ListPageSheet() const
{
    return Registered().Get().ListPageSheet;
}

TScreenRegistry Screens()
{
    return {};
}
