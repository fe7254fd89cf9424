#pragma once

#include <QList>

class QScrollArea;
class QVBoxLayout;
class QWidget;
class TframePersonReduction;

// One column caption of the header over reduction rows, with its width in pixels.
struct TReductionRowsSection
{
    const char *Caption;
    int Width;
};

// The header of fixed, unresizable sections over a scroll box "ScrollBox1" whose rows stand one
// above the other from the top, as the lists of reduction rows show them.
struct TReductionRowsArea
{
    QWidget *Header = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *Rows = nullptr;
    QVBoxLayout *RowsLayout = nullptr;
    // Whether the header has a "Typ ulgi" column: the rows then show their reduction's group there.
    bool TypeColumn = false;

    // Builds the header and the scroll box into aLayout (the scroll box takes the height left).
    static TReductionRowsArea Build(QWidget *aOwner, QVBoxLayout *aLayout,
                                    const QList<TReductionRowsSection> &aSections);
    // A new row in the box, named after the row frame's own name and the number of rows so far,
    // placed above the rows added before it (rows are added from the last to the first).
    TframePersonReduction *AddRow(int aRowsSoFar) const;
    void ScrollToTop() const;
    // Gives every row's name, dates and type the same widths, the longest name shown whole, and sets
    // the header's sections over them: called once the rows are filled.
    void AlignColumns() const;
};
