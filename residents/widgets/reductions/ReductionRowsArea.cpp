/*
 * Lays a caption header over a scrolling stack of reduction rows and lines the two up. Build makes
 * the widgets and returns a struct of plain pointers; Qt's parent tree owns the widgets, so copies
 * of the struct refer to the same ones. AddRow then fills the stack, and AlignColumns measures the
 * filled rows, finding their parts by object name. The widths given to Build stay in force until
 * AlignColumns runs with at least one row.
 */
#include "residents/widgets/reductions/ReductionRowsArea.h"

#include "residents/widgets/reductions/PersonReductionFrame.h"
#include "ui/widgets/DateTimePicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

TReductionRowsArea TReductionRowsArea::Build(QWidget *aOwner, QVBoxLayout *aLayout,
                                             const QList<TReductionRowsSection> &aSections)
{
    TReductionRowsArea area;
    area.Header = new QWidget(aOwner);
    area.Header->setObjectName(QStringLiteral("pHeader"));
    auto *columns = new QHBoxLayout(area.Header);
    columns->setContentsMargins(0, 0, 0, 2);
    columns->setSpacing(0);
    for (const TReductionRowsSection &section : aSections) {
        const QString caption = QString::fromUtf8(section.Caption);
        auto *label = new QLabel(caption, area.Header);
        // One section with exactly this caption turns the column on, so rewording the caption in a
        // caller hides the type in the rows.
        area.TypeColumn = area.TypeColumn || caption == QStringLiteral("Typ ulgi");
        label->setFixedWidth(section.Width);
        label->setFrameShape(QFrame::StyledPanel);
        columns->addWidget(label);
    }
    // Takes the spare width at the right, so the fixed sections stay together at the left.
    columns->addStretch(1);
    aLayout->addWidget(area.Header);

    area.ScrollBox1 = new QScrollArea(aOwner);
    area.ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    area.ScrollBox1->setWidgetResizable(true);
    area.Rows = new QWidget(area.ScrollBox1);
    area.RowsLayout = new QVBoxLayout(area.Rows);
    area.RowsLayout->setContentsMargins(0, 0, 0, 0);
    area.RowsLayout->setSpacing(0);
    // The stretch stays last because rows are inserted at index 0; it keeps a few rows at the top
    // instead of spreading them over the box.
    area.RowsLayout->addStretch(1);
    area.ScrollBox1->setWidget(area.Rows);
    aLayout->addWidget(area.ScrollBox1, 1);
    return area;
}

TframePersonReduction *TReductionRowsArea::AddRow(int aRowsSoFar) const
{
    // Rows must be the direct parent: AlignColumns searches only its direct children.
    auto *row = new TframePersonReduction(Rows);
    row->setObjectName(row->objectName() + QString::number(aRowsSoFar));
    RowsLayout->insertWidget(0, row);
    return row;
}

void TReductionRowsArea::AlignColumns() const
{
    const QList<TframePersonReduction *> rows = Rows->findChildren<TframePersonReduction *>(Qt::FindDirectChildrenOnly);
    if (rows.isEmpty())
        return;
    // The columns of a row, in the header's order: tick, name, valid from, valid to, type, description.
    const auto columnWidth = [&rows](const char *aName, int aLeast) {
        int widest = aLeast;
        for (const TframePersonReduction *row : rows)
            if (const QWidget *column = row->findChild<QWidget *>(QLatin1String(aName)))
                widest = std::max(widest, column->sizeHint().width());
        return widest;
    };
    // Every row's date pickers are alike: the first row's, its fields made, measure the column for
    // all, and the other rows make their fields only when shown.
    const auto dateColumnWidth = [&rows](const char *aName) {
        auto *picker = rows.first()->findChild<TDateTimePicker *>(QLatin1String(aName));
        if (!picker)
            return 0;
        picker->Edit();
        return picker->sizeHint().width();
    };
    // 220 is the least width: names needing 180 and 260 pixels give 260, names needing 150 and 180
    // give 220.
    const int name = columnWidth("lRedName", 220);
    const int from = dateColumnWidth("dtStartDate");
    const int to = dateColumnWidth("dtEndtDate");
    const int type = TypeColumn ? columnWidth("lRedType", 120) : 0;
    for (TframePersonReduction *row : rows) {
        // These object names are set by the row frame. findChild gives null for a name it does not
        // find, so renaming a part there needs the same change here.
        row->findChild<QWidget *>(QStringLiteral("lRedName"))->setFixedWidth(name);
        row->findChild<QWidget *>(QStringLiteral("dtStartDate"))->setFixedWidth(from);
        row->findChild<QWidget *>(QStringLiteral("dtEndtDate"))->setFixedWidth(to);
        QWidget *typeLabel = row->findChild<QWidget *>(QStringLiteral("lRedType"));
        // A hidden label takes no room in the layout, so without the column the description
        // follows the end date directly.
        typeLabel->setVisible(TypeColumn);
        if (TypeColumn)
            typeLabel->setFixedWidth(type);
    }
    // A row: its margin, the tick, then each column followed by the rows' spacing.
    const TframePersonReduction *first = rows.first();
    const int spacing = first->layout()->spacing();
    // The header lies outside the scroll box and the rows inside its frame, so the first section
    // also covers the frame's width: a frame of 1, a margin of 4, a tick of 20 and a spacing of 6
    // would give 31.
    const int tick = ScrollBox1->frameWidth() + first->layout()->contentsMargins().left() +
                     first->findChild<QWidget *>(QStringLiteral("cbUse"))->sizeHint().width() + spacing;
    QList<int> widths = {tick, name + spacing, from + spacing, to + spacing};
    if (TypeColumn)
        widths << type + spacing;
    const QList<QLabel *> sections = Header->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    // Matched by position, so Build's sections must come in the rows' column order. The
    // description has no entry in widths and keeps its width from Build: five sections without a
    // type column meet four widths, and the fifth is left alone.
    for (int i = 0; i < std::min(sections.size(), widths.size()); ++i)
        sections.at(i)->setFixedWidth(widths.at(i));
}

void TReductionRowsArea::ScrollToTop() const
{
    ScrollBox1->verticalScrollBar()->setValue(0);
}
