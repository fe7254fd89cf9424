#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// The splash shown while the program starts: borderless, 640 x 480, centred, the version at the
// top right, an information line and a progress bar; repainted every 30 ms while shown, so that
// long start-up steps (the update check) still show their progress.
class TfrmSplash final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmSplash)

public:
    explicit TfrmSplash(QWidget *aParent = nullptr);

    QString ProductVersion() const { return FProductVersion; }
    // Shows "wersja: " and the version.
    void SetProductVersion(const QString &aValue);
    QString InfoText() const;
    void SetInfoText(const QString &aValue);
    QProgressBar *ProgressBar() const { return FProgress; }

protected:
    void showEvent(QShowEvent *aEvent) override;
    void hideEvent(QHideEvent *aEvent) override;
    void paintEvent(QPaintEvent *aEvent) override;

private:
    // The background's gradient worked out at an eighth of the form's size: each of its pixels is
    // a square of eight by eight on the form.
    QImage Gradient() const;

    QString FProductVersion;
    QImage FGradient;
    QLabel *FVersion;
    QLabel *FInfo;
    QProgressBar *FProgress;
    QTimer *FTimer;
};
