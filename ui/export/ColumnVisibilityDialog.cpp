/*
 * Edits the hidden flags of a header view through a dialog with one tickable entry per column.
 * EditColumnVisibility fills the list from the header, hands the dialog to a replaceable runner
 * and writes the ticks back after an accepted result. Each entry stores its model column under
 * ColumnRole, which links a list row to a header section even when the user has reordered the
 * columns. The header stays untouched until ApplyToGrid, so cancelling has nothing to undo.
 */
#include "ui/export/ColumnVisibilityDialog.h"

#include "platform/seam/Seam.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int ShownColumnWidth = 150;
constexpr int ColumnRole = Qt::UserRole;

// The seam is built on first use, so a runner can be installed before the first dialog exists.
TSeam<TColumnVisibilityRunner> &ColumnVisibilityRunnerSeam()
{
    static TSeam<TColumnVisibilityRunner> seam([](TfrmGridWithSearchColVisibility &aDialog) { return aDialog.exec(); });
    return seam;
}

} // namespace

TfrmGridWithSearchColVisibility::TfrmGridWithSearchColVisibility(QWidget *aParent)
    : QDialog(aParent, Qt::Tool), FSelectAll(new QCheckBox(QStringLiteral("Zaznacz/odznacz wszystko"))),
      FColumns(new QListWidget)
{
    setWindowTitle(QStringLiteral("Widoczność kolumn"));
    auto *top = new QWidget;
    top->setObjectName(QStringLiteral("pnlTop"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->addWidget(new QLabel(QStringLiteral("Kolumny")));
    topLayout->addStretch();
    topLayout->addWidget(FSelectAll);
    FSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
    FColumns->setObjectName(QStringLiteral("clbColumns"));
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *root = new QVBoxLayout(this);
    root->addWidget(top);
    root->addWidget(FColumns, 1);
    root->addLayout(buttons);
    // clicked comes from the user's click and not from setChecked, so code that sets the box
    // leaves the entries alone.
    connect(FSelectAll, &QCheckBox::clicked, this, &TfrmGridWithSearchColVisibility::SelectAllClicked);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(300, 400);
    // Depends on the resize above, because rect().center() is half the dialog's current size;
    // without a screen the position is left to the platform.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// Rebuilds the list from scratch on each call. A null header, or one without a model, leaves it
// empty, and ApplyToGrid then changes nothing.
void TfrmGridWithSearchColVisibility::SetDBGrid(QHeaderView *aHeader)
{
    FDBGrid = aHeader;
    // Keeps the list from emitting itemChanged for each entry while it is being filled.
    const QSignalBlocker blocker(FColumns);
    FColumns->clear();
    if (!aHeader || !aHeader->model())
        return;
    const QAbstractItemModel &model = *aHeader->model();
    for (int visual = 0; visual < aHeader->count(); ++visual) {
        // Visual position and model column differ once columns are moved: if column 2 was dragged
        // to the front, the first entry stores 2, the index that the hidden flag goes by.
        const int logical = aHeader->logicalIndex(visual);
        auto *entry = new QListWidgetItem(model.headerData(logical, aHeader->orientation()).toString(), FColumns);
        entry->setData(ColumnRole, logical);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(aHeader->isSectionHidden(logical) ? Qt::Unchecked : Qt::Checked);
    }
}

void TfrmGridWithSearchColVisibility::ApplyToGrid() const
{
    if (!FDBGrid)
        return;
    for (int i = 0; i < FColumns->count(); ++i) {
        const QListWidgetItem *entry = FColumns->item(i);
        const int logical = entry->data(ColumnRole).toInt();
        const bool shown = entry->checkState() == Qt::Checked;
        // A column that was already visible is resized too, so one widened to 300 comes back at
        // 150.
        FDBGrid->setSectionHidden(logical, !shown);
        if (shown)
            FDBGrid->resizeSection(logical, ShownColumnWidth);
    }
}

void TfrmGridWithSearchColVisibility::SelectAllClicked(bool aChecked)
{
    for (int i = 0; i < FColumns->count(); ++i)
        FColumns->item(i)->setCheckState(aChecked ? Qt::Checked : Qt::Unchecked);
}

bool EditColumnVisibility(QHeaderView &aHeader, QWidget *aParent)
{
    TfrmGridWithSearchColVisibility dialog(aParent);
    dialog.SetDBGrid(&aHeader);
    if (ColumnVisibilityRunnerSeam().Get()(dialog) != QDialog::Accepted)
        return false;
    dialog.ApplyToGrid();
    return true;
}

TColumnVisibilityRunner SetColumnVisibilityRunner(TColumnVisibilityRunner aRunner)
{
    return ColumnVisibilityRunnerSeam().Set(std::move(aRunner));
}
