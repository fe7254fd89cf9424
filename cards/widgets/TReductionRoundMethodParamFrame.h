#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class TReductionRoundMethodParam;

// The bounds of the three-band rounding method in złoty: up to the first bound prices round to
// 5 groszy, up to the second to 10 groszy, above it to whole złoty. Name and description are
// shown only; the bounds are edited for method 6 alone, other methods show no bounds at all.
class TframeReductionRoundMethodParam : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeReductionRoundMethodParam)

public:
    static constexpr int DesignWidth = 460;
    static constexpr int DesignHeight = 190;

    explicit TframeReductionRoundMethodParam(QWidget *aParent = nullptr);
    ~TframeReductionRoundMethodParam() override;

    TErrorFrameList &Errors() { return fErrors; }

    void Clear() override;
    // Round5gr and Round10gr from the two bounds, in whole grosze; name and description stay.
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    // The first bound above 0 and the second above the first; each failure shows its mark.
    bool Validate() override;

    // The bound's value in whole grosze, read exactly from what the field shows.
    static qint64 BoundGrosze(const QDoubleSpinBox *aBound);

    void edTo5Change();
    void edTo10Change();

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    QLineEdit *edName;
    QLineEdit *edDescription;
    QWidget *RoundPanel;
    QDoubleSpinBox *edTo5;
    QDoubleSpinBox *edTo10;
    QLabel *edA1;
    QLabel *edB2;

    TErrorFrameList fErrors;
    std::unique_ptr<TReductionRoundMethodParam> fRoundMethodParam;
};
