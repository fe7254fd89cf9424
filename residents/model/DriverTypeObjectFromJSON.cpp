/*
 * Builds one person type's configuration from two server reads, the object's JSON and then the
 * list of its codes, and turns a std::exception on the way into a logged nullptr.
 */
#include "residents/model/DriverTypeObjectFromJSON.h"

#include "core/rest/ServerLog.h"
#include "residents/model/DriverTypeXDriverDoc.h"

std::unique_ptr<TDriverTypeXDriverDocTypeMgr> TDriverTypeObjectFromJSON::GetDriverType(int aId)
{
    try {
        const QString text = GetObject(TDriverTypeXDriverDocTypeMgr::StaticClass().QualifiedName(), aId);
        if (text.isEmpty())
            return nullptr;
        std::unique_ptr<TDriverTypeXDriverDocTypeMgr> read = Create<TDriverTypeXDriverDocTypeMgr>();
        read->FromJsonStr(text);
        std::unique_ptr<TDriverTypeXDriverDocTypeMgr> result = Create<TDriverTypeXDriverDocTypeMgr>();
        result->Assign(read.get());
        const std::unique_ptr<TIntArrSimpleObj> codes =
            GetIdList(QStringLiteral("dbo"), QStringLiteral("PLAN_DriverTypeXDriverDocumentActionType_Get"),
                      QStringLiteral("@DriverType_ID=") + QString::number(aId));
        // A null list is a failed read; a list with no ids passes and gives a configuration
        // without codes.
        if (!codes)
            return nullptr;
        // The ids arrive as 64-bit numbers and are narrowed to int, the width Holds compares.
        for (const qint64 code : codes->FDynIntArray())
            result->AddCode(static_cast<int>(code));
        return result;
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "person type configuration unreadable:" << e.what();
        return nullptr;
    }
}
