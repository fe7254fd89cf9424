#pragma once

#include <QWebEnginePage>

#include <atomic>

class QWebEngineProfile;

// The page of a message's preview. It lives on a profile of its own, kept in memory, with
// JavaScript, plug-ins, local files and dropped files off; every request but the page itself (and
// the pictures it carries inline, as data: addresses) is refused and no link is followed. No web
// channel is offered: the page reaches nothing of the program.
class TMessagePage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY(TMessagePage)

public:
    // aProfileOwner owns the page's profile and must outlive the page (the view the page draws
    // into, which deletes its page first).
    TMessagePage(QObject *aProfileOwner, QObject *aParent);

    // The requests refused so far (a picture, a style sheet, a frame from anywhere).
    int RefusedRequests() const;
    // Whether the page may ask for aUrl: only what it holds itself.
    static bool Allowed(const QUrl &aUrl);

protected:
    bool acceptNavigationRequest(const QUrl &aUrl, NavigationType aType, bool aIsMainFrame) override;

private:
    struct TProfile
    {
        QWebEngineProfile *Profile;
        std::atomic<int> *Refused; // owned by the profile's request filter
    };
    static TProfile NewProfile(QObject *aOwner);
    TMessagePage(TProfile aProfile, QObject *aParent);

    std::atomic<int> *FRefused;
};
