#pragma once

#include <QDialog>

class QLabel;

// The small "Czekaj.." box shown while a report is generated: no border icons, centred on its
// owner, 423 by 78 pixels, one centred bold label as wide as the box.
class TInfoDialogFrm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TInfoDialogFrm)

public:
    TInfoDialogFrm(QWidget *aOwner, const QString &aCaption);

    void SetCaption(const QString &aCaption);
    QString Caption() const { return FCaption; }

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    QString FCaption;
    QLabel *lCaption = nullptr;
};
