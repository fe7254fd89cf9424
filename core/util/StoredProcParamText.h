#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One parameter of a stored-procedure call: the name without "@" and the value text (empty: NULL).
using TProcParam = QPair<QString, QString>;

// The stored-procedure parameter text: "@name=value" lines joined by CR LF. A value holding CR, LF
// or ", @" would add parameters of its own once the text is sent (the server splits the
// stored-procedure form at ", @"), so such a value raises EConvertError and nothing is built.
QString StoredProcParamText(const QList<TProcParam> &aParams);

// Whether aValue can travel as one parameter value.
bool IsSafeParamValue(const QString &aValue);

// Checks a finished parameter text before it is sent: each "@name=value" line's value must be
// one the text could have been built from; raises EConvertError (Polish) for the first that is
// not, so a call made with such a text sends nothing.
void RequireSafeParamText(const QString &aParams);
