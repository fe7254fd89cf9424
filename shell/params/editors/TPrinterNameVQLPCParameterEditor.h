#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class TLPCPrinterNameVQParameters;

// The editor of set 307: the printer of the program's documents and the plastic-card printer,
// each the system's default ("domyślna Windows") or a chosen installed printer. The choices live
// in the user's own settings file; the program's printer is put into use once the set was saved.
class TframePrinterNameVQLPCParameterEditor : public TframeTypedParameterEditor<TLPCPrinterNameVQParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrinterNameVQLPCParameterEditor)

public:
    explicit TframePrinterNameVQLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;
    void ParametersSaved() override;

private:
    struct TPrinterChoice
    {
        QButtonGroup *Kind;
        QComboBox *Printers;
    };

    TPrinterChoice NewChoice(QGroupBox *ABox, const char *AListName);
    static void Load(const TPrinterChoice &AChoice, const QStringList &AInstalled, int AIndex, const QString &AName);
    // The chosen name and its kind: a name only with "wybrana" and a printer picked.
    static std::pair<QString, int> ChosenPrinter(const TPrinterChoice &AChoice);

    TPrinterChoice rgPrinter;
    TPrinterChoice rgPrinterVQ;
};
