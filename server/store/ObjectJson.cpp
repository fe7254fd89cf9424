/*
 * Builds the complete object JSON from an id, two stamps and the property arrays. The remaining
 * base keys get fixed neutral values, so a caller that needs another value sets it on the returned
 * object.
 */
#include "server/store/ObjectJson.h"

namespace server {

QJsonObject objectJson(qint64 id, const ObjectArrays &arrays, qint64 createdMs, qint64 modifiedMs)
{
    // Works on a copy and pads it with zeros until each string has a length: three strings with
    // lengths [5] give [5, 0, 0]. Lengths beyond the number of strings are kept.
    QJsonArray lengths = arrays.stringLengths;
    while (lengths.size() < arrays.stringProperties.size())
        lengths.append(0);
    // The order of the keys here has no effect on the output, since QJsonObject keeps them sorted.
    return QJsonObject{
        {QStringLiteral("FId"), id},
        {QStringLiteral("FMasterId"), 0},
        {QStringLiteral("FObjectName"), QString()},
        {QStringLiteral("FCreated"), createdMs},
        {QStringLiteral("FModified"), modifiedMs},
        {QStringLiteral("fToDelete"), false},
        {QStringLiteral("fChanged"), false},
        {QStringLiteral("fFlags"), 0},
        {QStringLiteral("fState"), 0},
        {QStringLiteral("fTag"), 0},
        {QStringLiteral("FReadParams"), 0},
        {QStringLiteral("FWriteParams"), 0},
        {QStringLiteral("fCurrentUser_ID"), 0},
        {QStringLiteral("fChangeDescription"), QString()},
        {QStringLiteral("fProtectIntPropertyIndex"), -1},
        {QStringLiteral("fData"), 0},
        {QStringLiteral("fByteProperties"), arrays.byteProperties},
        {QStringLiteral("fInt64Properties"), arrays.int64Properties},
        {QStringLiteral("fCurrencyProperties"), arrays.currencyProperties},
        {QStringLiteral("fFloatProperties"), arrays.floatProperties},
        {QStringLiteral("fVariantProperties"), arrays.variantProperties},
        {QStringLiteral("fDateTimeProperties"), arrays.dateTimeProperties},
        {QStringLiteral("fIntegerProperties"), arrays.integerProperties},
        {QStringLiteral("fBooleanProperties"), arrays.booleanProperties},
        {QStringLiteral("fStringProperties"), arrays.stringProperties},
        {QStringLiteral("fStringLengths"), lengths},
    };
}

} // namespace server
