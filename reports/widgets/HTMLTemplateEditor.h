#pragma once

// The editor of one message template: its name, its kind (e-mail or SMS for a new template; a
// stored template keeps its kind) and its text, with the keywords the text may hold, put in by a
// double click or dragged to a place in the text, and a preview of HTML texts. Template 2 and 52
// are the server's card-expiry notices: their text must keep the expiry list's two tags.
#include "core/objects/ItemScreens.h"
#include "ui/editors/BaseEditorFrame.h"

#include <QListWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QSyntaxHighlighter;
class QTabWidget;
class QWidget;
class THTMLTemplate;
class TMessagePreview;

// One keyword: the text put into the template and the help shown below the list.
struct TTagListObject
{
    QString Tag;
    QString Description;
};

// The keyword list: a dragged entry carries its text as plain text, so the text editor drops it
// where the mouse lets it go.
class TKeywordList final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TKeywordList)

public:
    using QListWidget::QListWidget;

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &aItems) const override;
    QStringList mimeTypes() const override;
};

class TframeHTMLTemplateEditor final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeHTMLTemplateEditor)

public:
    explicit TframeHTMLTemplateEditor(QWidget *aParent = nullptr);
    ~TframeHTMLTemplateEditor() override;

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override;
    // The window's message browser has loaded its first page: previews go there from now on.
    void OnFirstPageLoad();
    // Where the window's message browser sits.
    QWidget *BrowserArea() const { return CEFWindowParentFrame; }

    // The keywords a template of that kind may hold.
    static QList<TTagListObject> Keywords(bool aSystemEMail);
    // The page the preview shows for the text.
    static QString PreviewPage(const QString &aText, bool aSystemEMail);

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    void FillKeywords();
    void OnKindClick();
    void ApplyKeywordEnabling();
    void ShowPreview();
    void InsertKeyword(QListWidgetItem *aItem);
    void ShowError(const QString &aText);

    int fId = 0;
    // The stored template's kind is none the program knows (a newer server's): it is not saved,
    // least of all as an e-mail.
    int fUnknownKind = 0;
    QLabel *Label1;
    QLineEdit *lbName;
    QRadioButton *rbEMAIL;
    QRadioButton *rbSMS;
    QRadioButton *rbSysEmail;
    QWidget *panInfo;
    QLabel *lbInfo;
    QLabel *panError;
    QLabel *LabKeywords;
    TKeywordList *lbKeywordsEmail;
    QLabel *lbDescEmail;
    QTabWidget *pcContent;
    QWidget *tbsSource;
    QWidget *tbsPreview;
    QPlainTextEdit *edContentEmail;
    QStackedWidget *fPreviews;
    QWidget *CEFWindowParentFrame;
    TMessagePreview *fPreview;
    bool FBrowserInitialized = false;
    QSyntaxHighlighter *fHighlighter = nullptr;
};

// The editor window of a template: "Nowy szablon" (the item cleared by its insert), "Edycja" or
// "Właściwości" (read-only, nothing saved); the window saves the item on OK. True when saved.
bool ShowHTMLTemplateEditor(THTMLTemplate &aItem, TItemScreen aScreen, const TVariantArray &AParams, int ATop,
                            int ALeft);
