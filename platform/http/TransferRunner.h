#pragma once

#include "platform/http/CurlTransport.h"

// Runs one exchange of aTransport and answers its reply, raising what the transport raises.
// On the GUI thread of a GUI program the exchange runs on the program's one thread for them
// ("server-calls", started with the first and kept) while the GUI thread waits in a local event
// loop: windows keep painting and timers keep running, user input is held
// back until the reply is in, and the wait hook (ServerCallGuard.h) shows the busy cursor. The
// caller still gets its answer when the function returns. Worker threads, programs without a
// GUI and an application that is closing down run the exchange on the calling thread.
THttpResponse RunTransfer(TCurlTransport &aTransport, const THttpRequest &aRequest);
