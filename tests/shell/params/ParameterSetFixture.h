#pragma once

#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "server/methods/LpcParameters.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QList>

// A set's document stored on the project's server and loaded back as the program does.
class TParameterSetFixture : public TServerGlobalsFixture
{
protected:
    struct TItem
    {
        const char *Type;
        int Id;
        const char *Name;
        QString Value;
    };

    // Stores a one-branch document with these items under AId and loads it into ASet.
    void PutAndLoad(TBaseLPCParameters &ASet, const QList<TItem> &AItems)
    {
        QString items;
        for (const TItem &item : AItems)
            items += server::lpcItem(item.Type, item.Id, QString::fromLatin1(item.Name), item.Value);
        server::putLpcParameter(Harness.Server(), ASet.ParamID(), QStringLiteral("Zestaw"),
                                server::lpcDocument(QString(), QStringLiteral("Zestaw"), items));
        ClearLPCParameterCache();
        LoadLPCParameters(ASet);
    }
};
