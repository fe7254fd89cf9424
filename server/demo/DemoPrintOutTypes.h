#pragma once

#include <QByteArray>

namespace server {

class Server;

// The card face's layout as the demo keeps it: every object the card-face filler names on a card
// of 85.6 x 54 mm, a Code 128 bar code among them.
QByteArray demoCardFaceLayout(const QString &title);
// The mobile-application confirmation's layout on an A5 page: every object its filler names, the
// two stores' QR codes among them.
QByteArray demoConfirmationLayout();
// A card's background as a 24-bit BMP: a soft gradient with a band across the top.
QByteArray demoCardBackground();

// The demo's print-out types: the card faces 101-102, the resident printouts' types 103-106 and
// the mobile-application confirmation 200, each with its layout, master copy and (the card faces)
// background as files. Only into a database with attachments and no print-out type yet; answers
// whether it seeded.
bool seedDemoPrintOutTypes(Server &server);

} // namespace server
