/*
 * Gives a list without rows its titles: a requery rebuilds the client data set as an empty table,
 * with ID and 100-character text fields made from the column lines, before the base driver's own
 * requery runs.
 */
#include "residents/widgets/desk/PendingPagination.h"

#include "platform/dataset/DataSet.h"
#include "ui/lists/FramePagination.h"

void TPendingPagination::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = 0;
}

void TPendingPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TClientDataSet *data = Dataset();
    if (!data)
        return;
    data->Close();
    // ID is always defined first, as an integer, so a column line naming it in any letter case is
    // skipped instead of being added twice.
    data->FieldDefs().Clear();
    data->FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    for (const QString &line : FColumns) {
        const QString field = line.section(u'=', 0, 0);
        if (field.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            data->FieldDefs().Add(field, TFieldType::ftString, 100);
    }
    data->CreateDataSet();
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

void TPendingPagination::Requery(TDatabaseItem *, TObject *, const TVariantArray &)
{
    if (Pagination())
        Pagination()->DoDataSetRequery();
}
