#pragma once

#include <QByteArray>

namespace server {

class Server;

// Report type 15 ("Wydruki dla mieszkańca"), the four letters of the resident desk, definitions
// 71-74, and the list of the cards handed to residents, definition 75 (a report of columns), each
// with its procedure and a layout built here. False when they were there already.
bool seedDemoReportDefs(Server &server);

// The demo's layouts of the four letters (for the seed and tests).
QByteArray demoActiveDiscountsLayout();
QByteArray demoCardInfoLayout();
QByteArray demoCardRejectionLayout();
QByteArray demoCardApplicationLayout();
// The list of cards: a header cell and a data cell per column of its procedure.
QByteArray demoIssuedCardsLayout();

} // namespace server
