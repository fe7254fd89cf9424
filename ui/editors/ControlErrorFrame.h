#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

// The shared balloon that shows an invalid control's reason: the control's hint in three parts
// joined by bars, "caption|message|image index": the caption as the title, the message as the
// text and the image of the message list at that index. It takes neither the mouse nor the
// focus, and goes where it covers no other control of the window (under the control, else
// beside or above it).
class TBalloonHint final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TBalloonHint)

public:
    static constexpr int ShowDelayMs = 50;

    TBalloonHint();

    // Shows the balloon by aControl with aControl's hint; hides it for a control without one.
    void ShowFor(QWidget *aControl);
    void HideFor(const QWidget *aControl);
    QWidget *Control() const { return FControl; }
    QString Title() const;
    QString Text() const;

private:
    QPointer<QWidget> FControl;
    QLabel *FIcon;
    QLabel *FTitle;
    QLabel *FText;
};

// The one balloon of the program, made on first use and freed with the application.
TBalloonHint &SharedBalloonHint();

// A thin red frame around an invalid control, drawn on the control's parent one pixel outside
// the control; while it shows, the control's hint is the mark's message and hovering it shows
// the shared balloon.
class TErrorFrame final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TErrorFrame)

public:
    // Raises "Control not have parent" for a control without a parent.
    TErrorFrame(QWidget *aOwner, const QString &aErrorMessage);
    ~TErrorFrame() override;

    QWidget *Owner() const { return FOwner; }
    // The red frame, made when first shown or asked for: most marks of an editor never show.
    QWidget *Frame() const;
    const QString &ErrorMessage() const { return FErrorMessage; }
    void SetErrorMessage(const QString &aMessage);
    QColor Color() const;
    void SetColor(const QColor &aColor);
    bool Visible() const { return FVisible; }
    void SetVisible(bool aVisible);
    // The test the control's value passes once it is valid again; while the mark shows, a change
    // of the user's that passes it takes the mark away (the editor's own check runs on "Zapisz").
    std::function<bool()> ValidCheck;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void Refit();

    QPointer<QWidget> FOwner;
    mutable QPointer<QWidget> FFrame;
    mutable bool FFrameMade = false;
    QColor FColor = Qt::red;
    QString FErrorMessage;
    QString fOwnerHint;
    bool FVisible = false;
};

// The marks of one editor frame, in the order they were registered.
class TErrorFrameList
{
public:
    TErrorFrame *Add(QWidget *aControl, const QString &aErrorMessage);
    // Turns the control's hint on and adds a mark with an empty message.
    TErrorFrame *Add(QWidget *aControl);
    // A mark registered before aBefore's (at the end when aBefore has none): marks of controls made
    // later keep their place in the order the first error is looked for.
    TErrorFrame *Insert(const QWidget *aBefore, QWidget *aControl, const QString &aErrorMessage);
    TErrorFrame *GetItem(const QWidget *aControl) const;
    TErrorFrame *GetItemByIndex(int aIndex) const;
    bool GetFrameVisible(const QWidget *aControl) const;
    void SetFrameVisible(const QWidget *aControl, bool aValue);
    QString GetFrameMessage(const QWidget *aControl) const;
    void SetFrameMessage(const QWidget *aControl, const QString &aValue);
    // The valid test of aControl's mark (see TErrorFrame::ValidCheck); unknown controls are ignored.
    void SetValidCheck(const QWidget *aControl, std::function<bool()> aValid);
    // The user changed aControl: a shown mark of it (or of the control holding it) goes when its
    // valid test passes now.
    void ControlChanged(const QObject *aControl);
    bool ErrorsExists() const;
    // Brings the user to the first visible mark whose control can take the focus: its tab page
    // becomes current and the control gets the focus. Never raises.
    void SetFocusOnFirstError();
    void HideAllErrorFrames();
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<std::unique_ptr<TErrorFrame>> FItems;
};

// Makes every tab page that holds aControl the current page of its tab widget.
void ShowTabPagesOf(QWidget *aControl);
