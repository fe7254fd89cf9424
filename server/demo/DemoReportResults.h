#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace server {

class Server;

// A few generated reports of each resident letter (definitions 71-74), prepared from the demo's
// layouts: among them one whose relief export was done (CanDelete 0, CanExportRelief 1) and one
// printed from an application (CanDelete 0, CanExport 0). False when there were some already.
bool seedDemoReportResults(Server &server);

// The prepared pages of a layout with the named memos' texts set (the seed's and tests').
QByteArray demoPreparedPages(const QByteArray &layout, const QList<QPair<QString, QString>> &texts);

} // namespace server
