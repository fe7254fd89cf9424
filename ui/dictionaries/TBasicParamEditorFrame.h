#pragma once

#include "platform/variant/Variant.h"
#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TBasicParam;
class TDBActions;
class TScreenRegistry;

// The one editor of every kind of basic dictionary entry: a name (required) and a description,
// shown inside the editor window.
class TframeBasicParamEditor final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBasicParamEditor)

public:
    static constexpr int NameMaxLength = 50;
    static constexpr int DescriptionMaxLength = 500;
    static inline const QString NameErrorMessage =
        QStringLiteral("Nazwa|Pole musi byc unikatowe oraz nie może być puste.|0");

    explicit TframeBasicParamEditor(QWidget *aParent = nullptr);
    ~TframeBasicParamEditor() override;

    TErrorFrameList &Errors() { return fErrors; }
    TBasicParam &BasicParam() const { return *fBasicParam; }

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // A name of blanks is refused with its mark; whether another entry has the same name is the
    // server's to tell.
    bool Validate() override;

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;

private:
    void btnRidesClick();

    QWidget *pTop;
    QLineEdit *eName;
    QPlainTextEdit *mDescription;
    QWidget *pBottom;
    QPushButton *btnRides;
    TErrorFrameList fErrors;
    std::unique_ptr<TBasicParam> fBasicParam;
};

// The editor window over AParam, which stays with the caller (the window never frees it): written
// when aSaveToDatabase, read-only when aReadOnly. True when the window closed with OK. AParams[0],
// when given, asks for the old-style modal window. ATop and ALeft place the window (a negative one
// keeps it centred on the screen on that side).
bool ShowBasicParamEditor(TDBActions *AActions, TBasicParam &AParam, int ATop, int ALeft, const TVariantArray &AParams,
                          const QString &aCaption, bool aSaveToDatabase, bool aReadOnly);
bool EditBasicParam(TDBActions *AActions, TBasicParam &AParam, int ATop, int ALeft, const TVariantArray &AParams);
bool InsertBasicParam(TDBActions *AActions, TBasicParam &AParam, int ATop, int ALeft, const TVariantArray &AParams);
void ShowBasicParamProperty(TDBActions *AActions, TBasicParam &AParam, int ATop, int ALeft,
                            const TVariantArray &AParams);

// Makes the dictionary entries' UserEdit, UserInsert and UserShowProperty open this editor and
// their UserShowHistory the "Historia" window. Called once at start-up by the program's
// composition (and by tests).
void RegisterDictionaryScreens(TScreenRegistry &aScreens);
