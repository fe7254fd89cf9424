/*
 * Shows a fixed-size box without buttons, whose one label fills it. FCaption holds the text; the
 * constructor, SetCaption and each paint copy it to the label.
 */
#include "ui/print/InfoDialogForm.h"

#include "core/widgets/InterfaceFont.h"

#include <QLabel>

TInfoDialogFrm::TInfoDialogFrm(QWidget *aOwner, const QString &aCaption)
    : QDialog(aOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FCaption(aCaption),
      lCaption(new QLabel(this))
{
    setObjectName(QStringLiteral("InfoDialogFrm"));
    setWindowTitle(QStringLiteral("Czekaj.."));
    setFixedSize(423, 78);
    lCaption->setObjectName(QStringLiteral("lCaption"));
    lCaption->setAlignment(Qt::AlignCenter);
    QFont font = InterfaceFont();
    font.setPixelSize(13);
    font.setBold(true);
    lCaption->setFont(font);
    lCaption->setText(FCaption);
    lCaption->setGeometry(0, 0, width(), height());
    // Centres on the owner's top-level window, so a nested owner works too: a window centre at x
    // 800 puts the left edge at 800 - 211 = 589.
    if (aOwner) {
        const QPoint centre = aOwner->window()->geometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
}

void TInfoDialogFrm::SetCaption(const QString &aCaption)
{
    FCaption = aCaption;
    lCaption->setText(aCaption);
    update();
}

void TInfoDialogFrm::paintEvent(QPaintEvent *aEvent)
{
    lCaption->setGeometry(0, lCaption->y(), width(), height());
    lCaption->setText(FCaption);
    QDialog::paintEvent(aEvent);
}
