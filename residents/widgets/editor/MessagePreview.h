#pragma once

#include <QTextBrowser>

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
