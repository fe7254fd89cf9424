/*
 * Supplies the fixed list of object names that the header's getters look up one at a time, so a
 * layout can be tested for the whole set before a getter fails on the first object it lacks.
 */
#include "reports/model/MIFARE1PrintWrapper.h"

const QStringList &TMIFARE1PrintWrapper::ObjectNames()
{
    // Built on the first call and shared by reference from then on. Nothing ties the list to the
    // getters: a getter added to the class needs its exact name added here too.
    static const QStringList names = {
        QStringLiteral("fpvLogoOffice"),  QStringLiteral("fpvLogoCompany"),     QStringLiteral("fpvLogoCorvanti"),
        QStringLiteral("fpvPhoto"),       QStringLiteral("fpvPrintPicture"),    QStringLiteral("mmoOfficeText"),
        QStringLiteral("mmoCompanyText"), QStringLiteral("mmoCardNumber"),      QStringLiteral("mmoName"),
        QStringLiteral("mmoNameText"),    QStringLiteral("mmoSurname"),         QStringLiteral("mmoSurnameText"),
        QStringLiteral("mmoPESEL"),       QStringLiteral("mmoPESELText"),       QStringLiteral("mmoAddress1"),
        QStringLiteral("mmoAddress2"),    QStringLiteral("mmoAddressText"),     QStringLiteral("mmoDate"),
        QStringLiteral("mmoDateText"),    QStringLiteral("mmoValidToDate"),     QStringLiteral("mmoValidToDateText"),
        QStringLiteral("mmoDateOfBirth"), QStringLiteral("mmoDateOfBirthText"), QStringLiteral("mmoTextH1"),
        QStringLiteral("mmoTextH2"),      QStringLiteral("mmoTextH3"),          QStringLiteral("mmoTextV1"),
        QStringLiteral("mmoTextV2"),      QStringLiteral("mmoTextV3"),          QStringLiteral("mmoPrintDesc"),
        QStringLiteral("mmoBarcodeText"), QStringLiteral("mmoBarCode"),
    };
    return names;
}
