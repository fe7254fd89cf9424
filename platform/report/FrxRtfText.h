#pragma once

#include <QByteArray>
#include <QString>

// The plain text of rich text (RTF): paragraphs as line breaks, control words and the font, colour
// and picture tables dropped, "\'hh" read in the Central European code page. Text that is no RTF
// comes back as it is.
QString FrxRtfToPlainText(const QByteArray &aRtf);
