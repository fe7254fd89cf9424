/*
 * Shows a message's HTML by one of two routes: the editor window's own browser, or an offline text
 * view for when that browser cannot take it. The view wraps bare content in a styled page and
 * limits pictures to those inside the message.
 */
#include "residents/widgets/editor/MessagePreview.h"

#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/EditorBrowserRelay.h"

#include <QStackedWidget>
#include <QTextDocument>

namespace {

// A document that reads no file: a picture is shown only when the message carries it inline
// (a "data:" address).
class TOfflineDocument final : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int aType, const QUrl &aName) override
    {
        // A relative name such as "logo.png" has an empty scheme, so it is refused just like
        // "file:" or "http:".
        if (aName.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
            return {};
        return QTextDocument::loadResource(aType, aName);
    }
};

} // namespace

TMessagePreview::TMessagePreview(QWidget *aParent) : QTextBrowser(aParent)
{
    setObjectName(QStringLiteral("CEFWindowParentFrame"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setDocument(new TOfflineDocument(this));
}

QString TMessagePreview::MessagePage(const QString &aContent)
{
    return QStringLiteral("<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
                          "<style>body{color:#333;font-size:14px;font-family:Tahoma,Arial,sans-serif}\t"
                          "p{margin:0px 5px 5px 5px;padding:0px}\timg{margin:0px 10px 10px 0px;width:50px}"
                          "</style></head><body>") +
           aContent + QStringLiteral("</body></html>");
}

void TMessagePreview::ShowMessage(const QString &aContent)
{
    // Only the exact text "<html>" marks a whole page; "<b>Hi</b>" is placed inside the styled
    // body, its markup kept.
    setHtml(aContent.contains(QLatin1String("<html>")) ? aContent : MessagePage(aContent));
}

QVariant TMessagePreview::loadResource(int, const QUrl &)
{
    // The document decodes an inline picture itself and reads nothing else.
    return {};
}

bool ShowInMessageBrowser(TfrmBaseEditor *aForm, bool aBrowserReady, QWidget &aBrowserArea, const QString &aHtml)
{
    IEditorBrowser *browser = aBrowserReady && aForm ? aForm->BrowserRelay()->Browser(1) : nullptr;
    if (!browser || !browser->LoadHtml(aHtml))
        return false;
    // The stack switches only after the browser has accepted the page, so on False the caller's
    // current view stays in front.
    if (auto *stack = qobject_cast<QStackedWidget *>(aBrowserArea.parentWidget()))
        stack->setCurrentWidget(&aBrowserArea);
    return true;
}
