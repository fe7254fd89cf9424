/*
 * Puts the coordinate frame into a dialog with two sets of buttons, one for viewing and one for
 * editing. Initialize has to come before the dialog is shown, since it fills the frame and picks
 * the buttons. Saving only checks the ranges and closes; the caller receives the values through
 * Finish.
 */
#include "territory/widgets/GeoPointEditorFrm.h"

#include "core/objects/GeoPoint.h"
#include "territory/widgets/GeoPointEditorFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGeoPoint::TfrmGeoPoint(QWidget *aOwner) : QDialog(aOwner), FGeoPoint(Create<TGeoPoint>())
{
    setWindowTitle(QStringLiteral("Współrzędne geograficzne"));
    FpCaption = new QLabel(QStringLiteral(" Współrzędne geograficzne"), this);
    QFont captionFont = FpCaption->font();
    captionFont.setBold(true);
    FpCaption->setFont(captionFont);
    FpCaption->setFocusPolicy(Qt::NoFocus);
    FframeGeoPoint = new TframeGeoPoint(this);
    FpBottom = new QFrame(this);
    FbtnOk = new QPushButton(QStringLiteral("OK"), FpBottom);
    FbitbtnSave = new QPushButton(QStringLiteral("Zapisz"), FpBottom);
    FbitbtnSave->setDefault(true);
    FbitbtnCancel = new QPushButton(QStringLiteral("Anuluj"), FpBottom);
    // "OK" is the read-only dialog's only button: it closes without taking anything.
    connect(FbtnOk, &QPushButton::clicked, this, &QDialog::reject);
    connect(FbitbtnSave, &QPushButton::clicked, this, [this]() {
        // A refused range leaves the dialog open, with the message shown and the faulty field
        // focused by the frame.
        if (FframeGeoPoint->CheckRanges())
            accept();
    });
    connect(FbitbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout(FpBottom);
    bottom->addStretch();
    bottom->addWidget(FbtnOk);
    bottom->addWidget(FbitbtnSave);
    bottom->addWidget(FbitbtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FpCaption);
    layout->addWidget(FframeGeoPoint, 1);
    layout->addWidget(FpBottom);
    resize(394, 224);
}

TfrmGeoPoint::~TfrmGeoPoint() = default;

void TfrmGeoPoint::Initialize(const TGeoPoint *AGeoPoint, bool AReadOnly)
{
    if (AGeoPoint)
        FGeoPoint->Assign(AGeoPoint);
    else
        FGeoPoint->Clear();
    // The frame gets the caller's pointer, not the dialog's copy, so it can tell a missing point
    // from a given one.
    FframeGeoPoint->PrepareInterface(AGeoPoint, AReadOnly);
    FbtnOk->setVisible(AReadOnly);
    FbtnOk->setEnabled(AReadOnly);
    FbitbtnSave->setVisible(!AReadOnly);
    FbitbtnSave->setEnabled(!AReadOnly);
    FbitbtnCancel->setVisible(!AReadOnly);
    FbitbtnCancel->setEnabled(!AReadOnly);
    FframeGeoPoint->setFocusPolicy(AReadOnly ? Qt::NoFocus : Qt::TabFocus);
    if (AReadOnly) {
        FbtnOk->setFocus();
        // The constructor made the save button the default, and that one is hidden here.
        FbtnOk->setDefault(true);
    } else {
        FframeGeoPoint->jvfsedLatitude()->setFocus();
    }
}

void TfrmGeoPoint::Finish(TGeoPoint *AGeoPoint) const
{
    // Ranges are not checked here, only on saving, so call this after the dialog was accepted. A
    // null target is ignored.
    FframeGeoPoint->GetValuesFromInterface(AGeoPoint);
}
