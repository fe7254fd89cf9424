/*
 * Keeps the tool strip and the selected design elements in step, in both directions.
 * SelectionChanged reads the first selected element and sets which buttons are enabled and
 * checked; the other methods write one property to the selection. Buttons are looked up by object
 * name, so a button renamed elsewhere must be renamed here too. The writing methods end by giving
 * the scroll area the focus and emitting Modified, even when no element was changed.
 */
#include "reports/widgets/designer/PrintEditorFrame.h"

#include <QScrollArea>
#include <QToolButton>

// The formatting tools of the strip: alignment, frame lines, font and caption colour of the
// selected elements, and the strip following the selection.

void TframePrintEditor::SelectionChanged()
{
    static const char *const alignButtons[] = {"btnLeft", "btnCenter", "btnRight", "btnJustify",
                                               "btnTop",  "btnMiddle", "btnBottom"};
    static const char *const frameButtons[] = {"btnFrameLeft",  "btnFrameTop", "btnFrameBottom",
                                               "btnFrameRight", "btnFrameAll", "btnFrameNo"};
    auto button = [this](const char *aName) { return findChild<QToolButton *>(QLatin1String(aName)); };
    const QList<TDesignElement *> &selection = FController->Selection();
    // Only the first element decides what the strip shows. If it is not a TExtPanel, the
    // formatting buttons end up unchecked and disabled, even when panels follow it in the
    // selection.
    TExtPanel *first = selection.isEmpty() ? nullptr : dynamic_cast<TExtPanel *>(selection.first());
    for (const char *name : alignButtons)
        button(name)->setChecked(false);
    for (const char *name : frameButtons)
        button(name)->setChecked(false);
    const bool holdsImage = first && first->Image();
    button("btnImage")->setEnabled(first && holdsImage && first->Image()->Tag == 0);
    const bool formatting = first && !holdsImage;
    for (const char *name : alignButtons)
        button(name)->setEnabled(formatting);
    for (const char *name : frameButtons)
        button(name)->setEnabled(formatting);
    button("btnFont")->setEnabled(formatting);
    button("btnCaptionBackgroundColor")->setEnabled(formatting);
    if (first) {
        const Qt::Alignment v = first->VerticalAlignment();
        button(v == Qt::AlignBottom ? "btnBottom" : v == Qt::AlignVCenter ? "btnMiddle" : "btnTop")->setChecked(true);
        const Qt::Alignment h = first->Alignment();
        // Justified text is stored as left alignment plus Tag 1, so Tag is looked at only after
        // right and centre are ruled out.
        button(h == Qt::AlignRight     ? "btnRight"
               : h == Qt::AlignHCenter ? "btnCenter"
               : first->Tag() == 1     ? "btnJustify"
                                       : "btnLeft")
            ->setChecked(true);
        // Same order as the first four names in frameButtons, because one index serves both.
        const int sides[] = {TExtPanelFrame::ftLeft, TExtPanelFrame::ftTop, TExtPanelFrame::ftBottom,
                             TExtPanelFrame::ftRight};
        for (int i = 0; i < 4; ++i)
            button(frameButtons[i])->setChecked(first->Frame().Typ & sides[i]);
    }
    TrackMouse();
}

void TframePrintEditor::SetHorizontalAlignment(int aTag)
{
    static const char *const buttons[] = {"btnLeft", "btnCenter", "btnRight", "btnJustify"};
    for (TDesignElement *element : FController->Selection()) {
        auto *panel = dynamic_cast<TExtPanel *>(element);
        if (!panel)
            continue;
        // Tag is written for every alignment so that a panel leaving justified mode loses its 1;
        // otherwise SelectionChanged would show a left-aligned panel as justified.
        panel->SetTag(aTag == 3 ? 1 : 0);
        panel->SetAlignment(aTag == 1 ? Qt::AlignHCenter : aTag == 2 ? Qt::AlignRight : Qt::AlignLeft);
    }
    for (int i = 0; i < 4; ++i)
        findChild<QToolButton *>(QLatin1String(buttons[i]))->setChecked(i == aTag);
    FScrollBox->setFocus();
    emit Modified();
}

void TframePrintEditor::SetVerticalAlignment(int aTag)
{
    static const char *const buttons[] = {"btnTop", "btnMiddle", "btnBottom"};
    for (TDesignElement *element : FController->Selection())
        if (auto *panel = dynamic_cast<TExtPanel *>(element))
            panel->SetVerticalAlignment(aTag == 1 ? Qt::AlignVCenter : aTag == 2 ? Qt::AlignBottom : Qt::AlignTop);
    for (int i = 0; i < 3; ++i)
        findChild<QToolButton *>(QLatin1String(buttons[i]))->setChecked(i == aTag);
    FScrollBox->setFocus();
    emit Modified();
}

void TframePrintEditor::SetFrameLines(int aTag, bool aDown)
{
    static const char *const buttons[] = {"btnFrameLeft", "btnFrameTop", "btnFrameBottom", "btnFrameRight"};
    // aTag 0 to 3 picks a side in this order, 4 sets all lines and 5 removes them. aDown matters
    // only for a single side: with left and top set, aTag 1 and aDown false leave just left.
    const int sides[] = {TExtPanelFrame::ftLeft, TExtPanelFrame::ftTop, TExtPanelFrame::ftBottom,
                         TExtPanelFrame::ftRight};
    for (TDesignElement *element : FController->Selection()) {
        auto *panel = dynamic_cast<TExtPanel *>(element);
        if (!panel)
            continue;
        TExtPanelFrame frame = panel->Frame();
        if (aTag == 4)
            frame.Typ = TExtPanelFrame::ftAll;
        else if (aTag == 5)
            frame.Typ = 0;
        else if (aDown)
            frame.Typ |= sides[aTag];
        else
            frame.Typ &= ~sides[aTag];
        panel->SetFrame(frame);
    }
    // All and none change the four sides at once, so their buttons must follow.
    if (aTag >= 4)
        for (const char *name : buttons)
            findChild<QToolButton *>(QLatin1String(name))->setChecked(aTag == 4);
    FScrollBox->setFocus();
    emit Modified();
}

void TframePrintEditor::ApplyFont(const QFont &aFont)
{
    // The font goes to every selected element, since SetFont belongs to TDesignElement; the
    // caption colour reaches TExtPanel elements only.
    for (TDesignElement *element : FController->Selection())
        element->SetFont(aFont);
    FScrollBox->setFocus();
    emit Modified();
}

void TframePrintEditor::ApplyCaptionBackgroundColor(const QColor &aColor)
{
    for (TDesignElement *element : FController->Selection())
        if (auto *panel = dynamic_cast<TExtPanel *>(element))
            panel->SetCaptionBackgroundColor(aColor);
    FScrollBox->setFocus();
    emit Modified();
}
