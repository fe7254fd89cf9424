#pragma once

#include <QTextBrowser>

class TfrmBaseEditor;

// The preview of a message sent to a resident: its HTML shown as text and pictures of its own
// carried inline only. Nothing is fetched (no file, no network address), no script runs and a
// clicked link goes nowhere.
class TMessagePreview final : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TMessagePreview(QWidget *aParent = nullptr);

    // A content holding "<html>" as it stands; any other inside the page of the program's message
    // style.
    void ShowMessage(const QString &aContent);
    // The page a content other than a whole page is shown in.
    static QString MessagePage(const QString &aContent);

    QVariant loadResource(int aType, const QUrl &aName) override;
};

// Shows aHtml in the message browser of aForm (its browser 1, once it has loaded its first page:
// aBrowserReady) and brings aBrowserArea, the widget that browser sits in, to the front of its
// stack. False when there is no such browser or it cannot show the page: the caller shows the
// message in a TMessagePreview instead.
bool ShowInMessageBrowser(TfrmBaseEditor *aForm, bool aBrowserReady, QWidget &aBrowserArea, const QString &aHtml);
