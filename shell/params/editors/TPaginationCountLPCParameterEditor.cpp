/*
 * Edits the page size and the switch for filter counters. PrepareGUI selects the entry EntryOf
 * finds or creates for the stored size, and GetValuesFromInterface converts the selected text back
 * to a number.
 */
#include "shell/params/editors/TPaginationCountLPCParameterEditor.h"

#include "core/lpc/LPCPaginationCountParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>

namespace {

const QString AllRows = QStringLiteral("wszystkie");

} // namespace

TframePaginationCountLPCParameterEditor::TframePaginationCountLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    cbPagination = NamedControl<QComboBox>(this, "cbPagination");
    // EntryOf relies on this layout: the entry for all rows at index 0, then the numbers in
    // ascending order.
    cbPagination->addItems({AllRows, QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                            QStringLiteral("50"), QStringLiteral("100")});
    chk1 = NamedControl<QCheckBox>(this, "chk1", QStringLiteral("pokazuj liczniki filtrów"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(Caption(this, QStringLiteral("Elementów na stronie")), 0, 0);
    layout->addWidget(cbPagination, 0, 1);
    layout->addWidget(chk1, 1, 0, 1, 2);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(2, 1);
    resize(360, 120);
}

int TframePaginationCountLPCParameterEditor::EntryOf(int ACount)
{
    if (ACount <= 0)
        return 0;
    // Skips the entry for all rows, which has no number to compare.
    int position = 1;
    for (; position < cbPagination->count(); ++position) {
        const int offered = cbPagination->itemText(position).toInt();
        if (offered == ACount)
            return position;
        if (offered > ACount)
            break;
    }
    // The loop stopped at the first larger size, or past the end: 30 goes in at position 4,
    // between 20 and 50, and 200 is appended at position 6. A later call finds the inserted entry
    // instead of adding it again.
    cbPagination->insertItem(position, QString::number(ACount));
    return position;
}

void TframePaginationCountLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    cbPagination->setCurrentIndex(EntryOf(Set()->PaginationElementsCount()));
    chk1->setChecked(Set()->FiltersCount());
    WatchForChanges();
}

void TframePaginationCountLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    // "wszystkie", or anything that is not a number, asks for every row on one page.
    Set()->SetPaginationElementsCount(cbPagination->currentText().toInt());
    Set()->SetFiltersCount(chk1->isChecked());
}
