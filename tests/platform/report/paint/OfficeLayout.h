#pragma once

#include <QByteArray>

// A layout as offices keep them: a stamp and a vertical text placed on the page outside the bands,
// a title with expressions, a bar code turned upright and a table object with a joined cell;
// orders (filtered to those with a total) with their items as a linked detail band and a
// highlighted total; a summary whose stretched note pushes the memo below it down beside a
// subreport listing every item; an overlay over every page.
namespace OfficeLayout {

QByteArray Template();
// Orders (Id, Customer, City, Total): the second order's total is 0.
QByteArray OrdersCsv();
// Items (OrderId, Item, Qty): two for the first order, one each for the others.
QByteArray ItemsCsv();

} // namespace OfficeLayout
