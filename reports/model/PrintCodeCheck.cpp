#include "reports/model/PrintCodeCheck.h"

#include "core/print/ImageUtils.h"
#include "core/print/PrintErrors.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxBarcode.h"

#include <QImage>
#include <QPainter>

void CheckPrintableCode(const QString &aBarType, const QString &aText)
{
    // Drawn once on a scratch image: libzint refuses there exactly what it would refuse on paper.
    QImage scratch(400, 400, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::white);
    QPainter painter(&scratch);
    if (!DrawFrxBarcode(painter, QRectF(0, 0, 400, 400), aBarType, aText, false))
        throw Exception(QStringLiteral("Nieprawidłowy kod kreskowy: %1").arg(aText));
}

void CheckPrintablePicture(const QByteArray &aBytes)
{
    if (!ImageUtils::LoadGraphicFromStream(aBytes))
        throw EInvalidGraphic(QStringLiteral("Nieprawidłowy obraz"));
}
