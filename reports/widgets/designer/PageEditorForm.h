#pragma once

#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TfrxReportPage;

// Page setup of one layout page: the paper (by the printer's paper names, or typed), orientation
// and margins, all in centimetres where the page keeps millimetres. Confirming reads every field
// first and applies nothing when one is no valid number; the page's subreports' pages follow.
class TPageEditorForm : public QDialog
{
    Q_OBJECT

public:
    TPageEditorForm(TfrxReportPage &aPage, QWidget *aParent);

    bool CanChangePageSize() const { return FCanChangePageSize; }
    // Without it only orientation and margins are offered, and the dialog is shorter.
    void SetCanChangePageSize(bool aValue);

    // Centimetres as shown: whole numbers bare, others with two decimals ("21", "29,70").
    static QString FormatCentimetres(double aMillimetres);
    // Millimetres from centimetres typed with a comma or a point, blanks ignored; none when the
    // text is no number.
    static std::optional<double> ParseCentimetres(const QString &aText);

    // Checks and applies the fields; false (and "Nieprawidłowa wartość: <pole>.") when one is not
    // valid, the page then keeps all its settings.
    bool Apply();
    void accept() override;

private:
    void FillFields();
    void SizeChosen();
    void OrientationChosen();
    void SizeTyped();

    TfrxReportPage &FPage;
    bool FUpdating = false;
    bool FCanChangePageSize = true;
    bool FShownLandscape = false;
    QGroupBox *grpPageSize = nullptr;
    QComboBox *SizeCB = nullptr;
    QLineEdit *WidthE = nullptr;
    QLineEdit *HeightE = nullptr;
    QRadioButton *PortraitRB = nullptr;
    QRadioButton *LandscapeRB = nullptr;
    QLabel *PortraitImg = nullptr;
    QLabel *LandscapeImg = nullptr;
    QLineEdit *MarginLeftE = nullptr;
    QLineEdit *MarginTopE = nullptr;
    QLineEdit *MarginRightE = nullptr;
    QLineEdit *MarginBottomE = nullptr;
};
