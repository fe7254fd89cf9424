/*
 * Paints a fixed-height gradient strip and makes title labels to go on it.
 */
#include "ui/editors/EditorHeader.h"

#include "core/widgets/InterfaceFont.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

TEditorHeader::TEditorHeader(QWidget *aParent) : QFrame(aParent)
{
    setObjectName(QStringLiteral("pCaption"));
    setFixedHeight(HeaderHeight);
    setFocusPolicy(Qt::NoFocus);
}

QLabel *TEditorHeader::NewTitleLabel(QWidget *aParent)
{
    auto *title = new QLabel(aParent);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = InterfaceFont();
    // Set in pixels, not points, so the text keeps its proportion to the 41 pixel header at any
    // font DPI.
    titleFont.setPixelSize(19);
    titleFont.setBold(true);
    title->setFont(titleFont);
    return title;
}

void TEditorHeader::paintEvent(QPaintEvent *aEvent)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
    gradient.setColorAt(0, palette().color(QPalette::Base));
    gradient.setColorAt(1, QColor(0xD6, 0xD6, 0xD6));
    painter.fillRect(rect(), gradient);
    // The frame comes last because the fill covers the whole rectangle and would hide it.
    QFrame::paintEvent(aEvent);
}
