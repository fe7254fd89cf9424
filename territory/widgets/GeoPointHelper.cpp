/*
 * Edits a copy of the point in a modal dialog, so cancelling leaves the caller's object untouched.
 */
#include "territory/widgets/GeoPointHelper.h"

#include "core/objects/GeoPoint.h"
#include "core/widgets/VQFormUtils.h"
#include "territory/widgets/GeoPointEditorFrm.h"
#include "ui/widgets/BusyCursor.h"

#include <QApplication>

namespace GeoPointHelper {

bool EditGeoPoint(TGeoPoint *AGeoPoint, int ATop, int ALeft)
{
    TfrmGeoPoint form(QApplication::activeWindow());
    {
        const TBusyCursor busy;
        form.Initialize(AGeoPoint, false);
    }
    PositionForm(&form, ATop, ALeft);
    if (ATop < 0 && ALeft < 0)
        CentreOnScreen(form);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The entered values go into the dialog's own point first; with a null AGeoPoint they stop
    // there, though the result is still true.
    form.Finish(form.GeoPoint());
    if (AGeoPoint)
        AGeoPoint->Assign(form.GeoPoint());
    return true;
}

} // namespace GeoPointHelper
