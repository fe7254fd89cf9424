#pragma once

#include "ui/editors/BaseEditorFrame.h"

#include <functional>

class QLabel;

// The frame of the send-message window: the area the message page shows in (the window's
// browser sits in CEFWindowParentFrame) and the page's first-load event. The messages' own frame
// derives from it and is installed with SetCitizenSendInfoFrameFactory; this one shows the
// resident and an empty message area, and has nothing to send.
class TframeCitizenSendInfo : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCitizenSendInfo)

public:
    explicit TframeCitizenSendInfo(QWidget *aParent = nullptr);
    ~TframeCitizenSendInfo() override;

    // The widget the window's browser is created in (freed by the window once the browser closed).
    QWidget *CEFWindowParentFrame = nullptr;
    virtual void OnFirstPageLoad() {}

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    // Refuses with "Brak wiadomości do wysłania.": there is no message here.
    bool Validate() override;

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    QLabel *labelCitizen = nullptr;
};

// Makes the frame the send-message window shows; installed by the messages' code.
using TCitizenSendInfoFrameFactory = std::function<TframeCitizenSendInfo *()>;
// Installs aFactory (empty: the frame above) and answers the one it replaces.
TCitizenSendInfoFrameFactory SetCitizenSendInfoFrameFactory(TCitizenSendInfoFrameFactory aFactory);
// A new frame from the installed factory.
TframeCitizenSendInfo *NewCitizenSendInfoFrame();
