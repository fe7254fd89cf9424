// The grid list's CSV file, print preview and column-visibility dialog: the buttons of the top
// panel hand the grid's columns, as the user sees them, to the export modules.
#include "ui/lists/FrameGridWithSearch.h"

#include "ui/export/ColumnVisibilityDialog.h"
#include "ui/export/CsvExport.h"
#include "ui/export/ListPrint.h"
#include "ui/lists/DBGridEx.h"
#include "ui/models/DataSetModel.h"

#include <QToolButton>

// Each button click ends in a slot that passes the live header of dbgChoice to an export module,
// so the order, widths and visibility the user has set go along with it. The CSV and print slots
// also pass TwoDecimalsColumn as a callback taking a column number. Changes made in the visibility
// dialog are written to the saved layout through SaveGrid.
void TframeGridWithSearch::ConnectExport()
{
    connect(btnExportCSV, &QToolButton::clicked, this, &TframeGridWithSearch::bitbtnSaveToSCVClick);
    connect(btnPrint, &QToolButton::clicked, this, &TframeGridWithSearch::bitbtnPrintClick);
    connect(btnColumnsVisibility, &QToolButton::clicked, this, &TframeGridWithSearch::BitBtn1Click);
}

// Looks for the field's entry in fDisplayFormatList, where the first match decides: "Price=%2.2f"
// gives true for the field Price, and a field with no entry gives false.
bool TframeGridWithSearch::TwoDecimalsColumn(int aColumn) const
{
    const TField *field = Model().ColumnField(aColumn);
    if (!field || (field->DataType() != TFieldType::ftFloat && field->DataType() != TFieldType::ftFMTBcd))
        return false;
    // The equals sign keeps Sum from matching an entry for SumTotal.
    const QString prefix = field->FieldName() + u'=';
    for (const QString &entry : fDisplayFormatList)
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size()).startsWith(QStringLiteral("%2.2"));
    return false;
}

void TframeGridWithSearch::bitbtnSaveToSCVClick()
{
    (void)ExportListToCSV(*dbgChoice->horizontalHeader(), ParentCaption,
                          [this](int aColumn) { return TwoDecimalsColumn(aColumn); });
}

void TframeGridWithSearch::bitbtnPrintClick()
{
    std::function<void(QWidget *)> saveReport;
    if (CustomSaveReport)
        saveReport = [this](QWidget *aSender) {
            // Tested again because the lambda holds the frame, not the handler, which may have
            // been cleared since the preview opened.
            if (CustomSaveReport)
                CustomSaveReport(aSender);
        };
    (void)ShowListPrintPreview(*dbgChoice->horizontalHeader(),
                               TPrintPreviewOptions(ParentCaption, ParentFilter, std::move(saveReport)),
                               [this](int aColumn) { return TwoDecimalsColumn(aColumn); });
}

void TframeGridWithSearch::BitBtn1Click()
{
    if (EditColumnVisibility(*dbgChoice->horizontalHeader(), this))
        SaveGrid(false);
}
