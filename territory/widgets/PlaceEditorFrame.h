#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QToolButton;
class TClientDataSet;
class TPlace;
class TframeGeoPointShow;

// The place editor: the place's division (country, province, district and borough, each chosen
// from its list; a higher level chosen anew empties the ones below it), its name with the two
// letter-case buttons, its type and, below the type, the geo-point panel. A place that carries a
// base symbol comes from the official register: its name, type and division stay locked, while
// the letter-case buttons still work.
class TframePlace : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePlace)

public:
    // The pick lists' data sets of the data module (not owned); an unset one is opened by its chooser.
    struct TOptions
    {
        TClientDataSet *Countries = nullptr;
        TClientDataSet *Provinces = nullptr;
        TClientDataSet *Districts = nullptr;
        TClientDataSet *Boroughs = nullptr;
    };
    enum TLevel
    {
        lvCountry,
        lvProvince,
        lvDistrict,
        lvBorough
    };

    explicit TframePlace(QWidget *aParent = nullptr);
    ~TframePlace() override;

    void SetOptions(const TOptions &aOptions) { FOptions = aOptions; }
    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override;

    // What the choose buttons do once the list was closed with OK on the row of id aId: the record
    // read into the working division (the levels below emptied as the place's setters do); a record
    // the server no longer has leaves the division as it was and says so.
    void TakeChosen(TLevel aLevel, int aId);
    // The choose button of a level: the pick list over its data set; true when a record was taken.
    bool Choose(TLevel aLevel);
    void BitBtnUppercaseNameClick();
    void BitBtnRevertNameClick();
    // The name re-cased: every word capitalised, the particles " k. ", " nad " and " pod " kept small.
    static QString RevertName(const QString &aName);

protected:
    void ReadParams(const TVariantArray &AParams) override;
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    void ShowDivision();
    void FillTypes(const TPlace &aPlace);

    TOptions FOptions;
    std::unique_ptr<TPlace> FWork; // the working division and geo point
    bool FLocked = false;
    // The panel is being filled: its notice is no change of the user's.
    bool FFillingPanel = false;
    TErrorFrameList FErrors;

    QLineEdit *edCountryName;
    QLineEdit *edCountryShort;
    QLineEdit *edProvinceName;
    QLineEdit *edDistrictName;
    QLineEdit *edBoroughName;
    QToolButton *bitbtnChoiceCountry;
    QToolButton *bitbtnChoiceProvince;
    QToolButton *bitbtnChoiceDistrict;
    QToolButton *bitbtnChoiceBorough;
    QLineEdit *edName;
    QToolButton *BitBtnUppercaseName;
    QToolButton *BitBtnRevertName;
    QComboBox *cbType;
    TframeGeoPointShow *pnlGeoPoint;
};
