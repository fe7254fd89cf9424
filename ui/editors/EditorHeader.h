#pragma once

#include <QFrame>

class QLabel;

// The header of the editor windows and of the dialogs that look like them: the title in bold on
// a gradient from the window colour to light grey, a fixed height.
class TEditorHeader final : public QFrame
{
public:
    static constexpr int HeaderHeight = 41;

    explicit TEditorHeader(QWidget *aParent);

    // A bold title label for the header (the caller lays it out).
    static QLabel *NewTitleLabel(QWidget *aParent);

protected:
    void paintEvent(QPaintEvent *aEvent) override;
};
