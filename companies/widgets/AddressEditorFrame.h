#pragma once

#include "ui/editors/BaseEditorFrameEx.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;
class TAddress;
class TBasicParamList;
class TClientDataSet;
class TdmMain;
class TDateTimePicker;
class TframeGeoPointShow;

// One address of a company or office: postal code, place, street, description, the legal title
// with its validity dates, whether printed addresses leave the place out, and the address's point.
// The place is never typed freely: it is found by the postal code or chosen from the paged list
// of places.
class TframeAddress final : public TframeBaseEditorEx
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeAddress)

public:
    static inline const QString PlaceErrorMessage =
        QStringLiteral("Miescowość|Niepoprawna miejscowość.\r\nWybierz za pomocą przycisku obok.\r\n|0");
    static inline const QString NotSpecified = QStringLiteral("<nie określono>");

    explicit TframeAddress(QWidget *aParent = nullptr);
    ~TframeAddress() override;

    TAddress *Address() const { return fAddress; }
    TframeGeoPointShow *GeoPointFrame() const { return fGeoPointFrame; }
    QWidget *OwnerTypePanel() const { return pOwnerType; }
    QToolButton *ClearButton() const { return bitbtnClear; }

    void Clear() override {}
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // Valid exactly when the address has a place.
    bool Validate() override;

    // Leaving the postal code: a typed code of three or more characters looks its places up; one
    // place is taken, several open the list of places.
    void edZipCodeExit();
    // Leaving the place: a text other than the address's place opens the list of places.
    void edPlaceExit();
    // The list of places; true when a place was chosen.
    bool btnSelectPlaceClick();
    void bitbtnClearClick();
    // Takes the place of that id into the address: marked changed only for another place.
    void SetPlace(int aPlaceId);

protected:
    // The frame's data module, else the program's (the settings page hands it none).
    TdmMain *Module() const;
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void cbOwnerTypeChange();
    void FireChange(QObject *aSender);
    int AddressPlaceId() const;

    QLineEdit *edZipCode;
    QLineEdit *edPlace;
    QLineEdit *edStreet;
    QLineEdit *edDescription;
    QToolButton *btnSelectPlace;
    QToolButton *bitbtnClear;
    QWidget *pOwnerType;
    QComboBox *cbOwnerType;
    TDateTimePicker *edDateFrom;
    TDateTimePicker *edDateTo;
    QCheckBox *chkNoCityOnPrint;
    TframeGeoPointShow *fGeoPointFrame;
    TAddress *fAddress = nullptr;
    TClientDataSet *fPlaces = nullptr;
    TVariantArray fVariantParams;
    std::unique_ptr<TBasicParamList> fCompanyAddressOwnerType;
    bool fZipCodeChange = false;
    bool fPreparing = false;
};
