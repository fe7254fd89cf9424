#pragma once

#include "ui/editors/BaseEditorFrameEx.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class TClientDataSet;
class TCustomCompany;

// What the company frame works with besides the company. Their positional form: [0] Places, as
// an object.
struct TCompanyFrameOptions
{
    TClientDataSet *Places = nullptr; // the places data set (not owned)
};

// The editor frame of a company's own data: its names, registration numbers and contact. The
// settings page embeds it for the office's own company and learns of the user's changes from the
// frame's modified flag.
class TframeEditorCompany final : public TframeBaseEditorEx
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeEditorCompany)

public:
    static constexpr int NameMaxLength = 1000;
    static inline const QString NameErrorMessage = QStringLiteral("Nazwa|Pole nie może być puste.|0");
    static inline const QString EMailErrorMessage = QStringLiteral("e-mail|Nieprawidłowy adres e-mail.|0");

    explicit TframeEditorCompany(QWidget *aParent = nullptr);
    ~TframeEditorCompany() override;

    // The company shown (not owned); nullptr before the first PrepareInterface.
    TCustomCompany *Company() const { return fCompany; }
    // The places data set of the options (not owned).
    TClientDataSet *Places() const { return fOptions.Places; }
    // Taken by the next preparation.
    void SetOptions(const TCompanyFrameOptions &aOptions) { fOptions = aOptions; }

    void Clear() override;
    // Copies the edited values into a company; an empty short name is written as the name.
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // A name of blanks and an e-mail address that cannot be one are refused with their marks.
    bool Validate() override;

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;

private:
    QLineEdit *NewEdit(const char *aName, int aMaxLength);
    void ObjectToInterface();

    QPlainTextEdit *edName;
    QLineEdit *edShortName;
    QLineEdit *edNIP;
    QLineEdit *edREGON;
    QLineEdit *edKRS;
    QLineEdit *edPhone1;
    QLineEdit *edEMail;
    QLineEdit *edWWW;
    TCustomCompany *fCompany = nullptr;
    TCompanyFrameOptions fOptions;
};
