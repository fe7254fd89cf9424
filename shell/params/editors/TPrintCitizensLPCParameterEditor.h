#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TframePrintEditor;

// What one of the four resident letters' editors is made of: its print-out type, the two picture
// switches, its texts and consents, and the objects its filler looks up in a layout.
struct TPrintCitizensEditorKind
{
    using TBoolGet = std::function<bool(const TBaseLPCParameters &)>;
    using TBoolSet = std::function<void(TBaseLPCParameters &, bool)>;
    using TTextGet = std::function<QString(const TBaseLPCParameters &)>;
    using TTextSet = std::function<void(TBaseLPCParameters &, const QString &)>;
    using TIntGet = std::function<int(const TBaseLPCParameters &)>;
    using TIntSet = std::function<void(TBaseLPCParameters &, int)>;
    struct TSwitch
    {
        const char *Name;
        QString Caption;
        TBoolGet Get;
        TBoolSet Set;
    };
    struct TText
    {
        const char *Name;
        QString Caption;
        TTextGet Get;
        TTextSet Set;
    };

    // The print-out type the designer edits, and whether it is the current user's layout of it
    // (else the office's, user 0).
    int PrintOutType = 0;
    bool CurrentUsersLayout = false;
    // The refusal: its switches on a page of their own, no print-settings button, the report made
    // without storing the set first.
    bool Refusal = false;
    // The resident's text and the date as the name proposed for a stored report.
    bool ProposesName = false;
    // The items every letter's set has: the resident, the office, storing and printing.
    TIntGet PersonId;
    TIntSet SetPersonId;
    TIntGet CompanyId;
    TIntSet SetCompanyId;
    TSwitch SavePrint;
    TSwitch Print;
    // The show switch first, the print switch second: printing implies showing.
    TSwitch ShowPicture;
    TSwitch PrintPicture;
    QList<TSwitch> Consents;
    QList<TText> Texts;
    // Every object the printout's filler looks up by name.
    QStringList LayoutObjects;
};

// The editors of the four letters handed to a resident (active reductions, card information,
// refusal, card application), hosted by the report configuration step on the report's print
// helper: the resident to print for, whether the letter is stored and printed, its picture
// switches and texts, the preview, printing and storing of the report, and the letter's layout in
// the designer. The set stored on the server never names a resident or an office: both are
// written as 0 and the editor keeps showing its own.
class TframePrintCitizensLPCParameterEditor : public TframeBaseParameterEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintCitizensLPCParameterEditor)

public:
    // The texts' line breaks are kept in the set as this mark.
    static constexpr const char *PseudoNextLine = "$$##@@";

    bool ParametersChanged() override { return ControlsChanged(); }
    void PrepareGUI() override;
    void GetValuesFromInterface() override;
    // A resident must be chosen: "Należy wybrać mieszkańca" otherwise.
    bool Validate() override;

    const TPrintCitizensEditorKind &Kind() const { return FKind; }
    TframePrintEditor *PrintEditor() const { return FPrintEditor; }
    // Whether the layout holds every object the letter's filler looks up.
    bool LayoutFits(const QByteArray &ALayout) const;

    // The buttons, as the user clicks them.
    void ChoosePerson();
    // The set written with no resident and no office, the editor keeping its own; true when the
    // server took it.
    bool SavePrintSettings();
    // The designer's layout stored with its print-out type and copied into the report definition;
    // a layout that is not this letter's: "Szablon nie pasuje do tego wydruku.", nothing written.
    void SaveReportPattern();
    void GenerateOrPreview(bool AGenerate);

protected:
    TframePrintCitizensLPCParameterEditor(QWidget *AOwner, TPrintCitizensEditorKind AKind);

private:
    QWidget *NewPrintPage(QWidget *ASwitchesPage);
    QWidget *NewTextsPage();
    void CreatePrintEditor();
    void ShowPerson();
    void PictureSwitchClick();
    void PageChanged(int AIndex);
    void ShowGenerateButton();
    int PersonId() const;
    void SetPersonId(int AValue);

    TPrintCitizensEditorKind FKind;
    TframePrintEditor *FPrintEditor = nullptr;
    QTabWidget *pgMain;
    QLineEdit *edtPerson;
    QPushButton *btnChoicePerson;
    QCheckBox *chkShowPicture;
    QCheckBox *chkPrintPicture;
    QCheckBox *chkSavePrint;
    QCheckBox *chkPrint;
    QList<QCheckBox *> FConsents;
    QList<QPlainTextEdit *> FTexts;
    QPushButton *btnGenerateReport;
    QPushButton *btnPreviewReport;
    QPushButton *btnSavePrintSettings = nullptr;
    QWidget *pnlSaveParams = nullptr;
    QPushButton *btnSaveReportSettings = nullptr;
    QPushButton *btnSaveReportPattern;
    QWidget *FSwitchesPage = nullptr;
    QWidget *FTextsPage = nullptr;
    QWidget *FDesignTab;
    QWidget *FDesignPage;
};

// The typed view of the editor on its set, for the four concrete editors.
template <class TSet> struct TPrintCitizensAccess
{
    // The items every letter's set has.
    static void Common(TPrintCitizensEditorKind &AKind)
    {
        AKind.PersonId = [](const TBaseLPCParameters &ASet) { return dynamic_cast<const TSet &>(ASet).Person_ID(); };
        AKind.SetPersonId = [](TBaseLPCParameters &ASet, int AValue) {
            dynamic_cast<TSet &>(ASet).SetPerson_ID(AValue);
        };
        AKind.CompanyId = [](const TBaseLPCParameters &ASet) { return dynamic_cast<const TSet &>(ASet).Company_ID(); };
        AKind.SetCompanyId = [](TBaseLPCParameters &ASet, int AValue) {
            dynamic_cast<TSet &>(ASet).SetCompany_ID(AValue);
        };
        AKind.SavePrint = {"chkSavePrint", QStringLiteral("Zapis druku"), Get(&TSet::SavePrint),
                           Set(&TSet::SetSavePrint)};
        AKind.Print = {"chkPrint", QStringLiteral("Druk"), Get(&TSet::Print), Set(&TSet::SetPrint)};
    }
    static TPrintCitizensEditorKind::TBoolGet Get(bool (TSet::*AGet)() const)
    {
        return [AGet](const TBaseLPCParameters &ASet) { return (dynamic_cast<const TSet &>(ASet).*AGet)(); };
    }
    static TPrintCitizensEditorKind::TBoolSet Set(void (TSet::*ASet)(const bool &))
    {
        return [ASet](TBaseLPCParameters &ASetObj, bool AValue) { (dynamic_cast<TSet &>(ASetObj).*ASet)(AValue); };
    }
    static TPrintCitizensEditorKind::TTextGet Text(QString (TSet::*AGet)() const)
    {
        return [AGet](const TBaseLPCParameters &ASet) { return (dynamic_cast<const TSet &>(ASet).*AGet)(); };
    }
    static TPrintCitizensEditorKind::TTextSet SetText(void (TSet::*ASet)(const QString &))
    {
        return [ASet](TBaseLPCParameters &ASetObj, const QString &AValue) {
            (dynamic_cast<TSet &>(ASetObj).*ASet)(AValue);
        };
    }
};
