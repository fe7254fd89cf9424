#include "shell/StartComposition.h"

#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/GeoPoint.h"
#include "core/users/HTTPUser.h"
#include "core/users/Session.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "shell/update/ApplicationInfoClasses.h"
#include "ui/attachments/HTTPFileTransferForm.h"

void RegisterStartClasses()
{
    RegisterBasicClasses();
    RegisterGeoPoint();
    RegisterBasicParamClasses();
    RegisterLPCParameterClasses();
    RegisterUsersClasses();
    RegisterSessionClasses();
    RegisterHTTPUserClasses();
    RegisterApplicationInfoClasses();
    RegisterFileAttachmentClasses();
}

TSeamGuards ComposeStart(TProgramParts aParts)
{
    RegisterStartClasses();
    TSeamGuards seams;
    seams.Install(&SetUserMessages, aParts.Messages);
    InstallCoreSeams(seams);
    InstallServerSeams(seams, std::move(aParts.LogoutUser));
    InstallTrustedCAFile(seams);
    // The attachment transfer's window after each log-on, and the desktop's handler for the files.
    seams.Install(&SetHttpFileTransferHandlers, HttpFileTransferWindowHandlers());
    seams.Install(&SetAttachmentOpener, TAttachmentOpener(OpenWithDesktopHandler));
    // Left as they start until the subsystems that answer them exist: the main window's actions
    // and the HTTP log sink; the clock and the locale are the system's.
    return seams;
}
