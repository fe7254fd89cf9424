/*
 * Finds the confirmation's layout objects by turning a 1-based index into a name from one of four
 * lists, one list per kind of lookup. The header's accessors pass fixed indexes, so the order of
 * the names is a contract: moving one makes an accessor return a different object. The full list
 * of names is joined from the same arrays and follows them by itself.
 */
#include "reports/model/LPCPrintConfirmationMobileAppWrapper.h"

#include <array>

namespace {

constexpr std::array<const char *, 2> ConfirmationPictures = {"imgGovLogo", "imgAppIcon"};
// The place memo stands third among the labels, although it shows a value; TextPlace asks for
// Label(3).
constexpr std::array<const char *, 8> ConfirmationLabels = {
    "mmoNameLabel",         "mmoCardNumberLabel", "mmoPlace",        "mmoCardValidToLabel",
    "mmoMifareNumberLabel", "mmoBarCodeLabel",    "mmoQrAppleLabel", "mmoQrPlayLabel"};
constexpr std::array<const char *, 11> ConfirmationTexts = {
    "mmoName",  "mmoCardNumber", "mmoCurrentDate", "mmoCardValidTo",  "mmoMifareNumber", "mmoBarCode",
    "mmoTitle", "mmoInfo",       "mmoLoginInfo",   "mmoDownloadInfo", "mmoGovData"};
constexpr std::array<const char *, 2> ConfirmationQrCodes = {"qrApple", "qrPlay"};

// The name at a 1-based index, empty outside the list.
template <std::size_t N> QString ConfirmationName(const std::array<const char *, N> &aNames, int aIndex)
{
    // The range is tested before the step to a 0-based position: of two pictures, index 2 reads
    // element 1, while 0 and 3 give an empty name.
    return aIndex >= 1 && aIndex <= static_cast<int>(N) ? QLatin1String(aNames[aIndex - 1]) : QString();
}

} // namespace

const QStringList &TLPCPrintConfirmationMobileAppWrapper::ObjectNames()
{
    // Built on the first call and shared afterwards: 2 pictures, 8 labels, 11 texts and 2 codes
    // make 23 names.
    static const QStringList names = [] {
        QStringList all;
        for (const char *name : ConfirmationPictures)
            all.append(QLatin1String(name));
        for (const char *name : ConfirmationLabels)
            all.append(QLatin1String(name));
        for (const char *name : ConfirmationTexts)
            all.append(QLatin1String(name));
        for (const char *name : ConfirmationQrCodes)
            all.append(QLatin1String(name));
        return all;
    }();
    return names;
}

TfrxPictureView *TLPCPrintConfirmationMobileAppWrapper::Picture(int aIndex) const
{
    const QString name = ConfirmationName(ConfirmationPictures, aIndex);
    return name.isEmpty() ? nullptr : GetPicture(name);
}

TfrxMemoView *TLPCPrintConfirmationMobileAppWrapper::Label(int aIndex) const
{
    const QString name = ConfirmationName(ConfirmationLabels, aIndex);
    return name.isEmpty() ? nullptr : GetMemo(name);
}

TfrxMemoView *TLPCPrintConfirmationMobileAppWrapper::Text(int aIndex) const
{
    const QString name = ConfirmationName(ConfirmationTexts, aIndex);
    return name.isEmpty() ? nullptr : GetMemo(name);
}

TfrxBarcode2DView *TLPCPrintConfirmationMobileAppWrapper::QrCode(int aIndex) const
{
    const QString name = ConfirmationName(ConfirmationQrCodes, aIndex);
    return name.isEmpty() ? nullptr : GetMyBarcode2D(name);
}
