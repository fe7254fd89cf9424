#include "residents/widgets/reductions/ReductionRowsArea.h"

#include "residents/widgets/reductions/PersonReductionFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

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
        auto *label = new QLabel(QString::fromUtf8(section.Caption), area.Header);
        label->setFixedWidth(section.Width);
        label->setFrameShape(QFrame::StyledPanel);
        columns->addWidget(label);
    }
    columns->addStretch(1);
    aLayout->addWidget(area.Header);

    area.ScrollBox1 = new QScrollArea(aOwner);
    area.ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    area.ScrollBox1->setWidgetResizable(true);
    area.Rows = new QWidget(area.ScrollBox1);
    area.RowsLayout = new QVBoxLayout(area.Rows);
    area.RowsLayout->setContentsMargins(0, 0, 0, 0);
    area.RowsLayout->setSpacing(0);
    area.RowsLayout->addStretch(1);
    area.ScrollBox1->setWidget(area.Rows);
    aLayout->addWidget(area.ScrollBox1, 1);
    return area;
}

TframePersonReduction *TReductionRowsArea::AddRow(int aRowsSoFar) const
{
    auto *row = new TframePersonReduction(Rows);
    row->setObjectName(row->objectName() + QString::number(aRowsSoFar));
    RowsLayout->insertWidget(0, row);
    return row;
}

void TReductionRowsArea::ScrollToTop() const
{
    ScrollBox1->verticalScrollBar()->setValue(0);
}
