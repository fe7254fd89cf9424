#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace server {

// One stored-procedure parameter; a missing value is SQL NULL (the client sends "@name=").
struct ProcParam
{
    QString name; // without the "@"
    std::optional<QString> value;
};

// The parameters of one call, read from any of the client's three joinings.
class ParamList
{
public:
    ParamList() = default;
    explicit ParamList(QList<ProcParam> items) : FItems(std::move(items)) {}

    const QList<ProcParam> &items() const { return FItems; }
    bool has(const QString &name) const;
    // Names compare without regard to case, as the server's SQL does.
    std::optional<QString> value(const QString &name) const;
    QString text(const QString &name, const QString &fallback = {}) const;
    qint64 integer(const QString &name, qint64 fallback = 0) const;

private:
    QList<ProcParam> FItems;
};

// "@a=1" CR LF "@b=x" (data sets, id lists), "@a=1, @b=x" (stored procedures and functions),
// "@a=1,@b=x" or "@rowfrom=1|@rowto=50|..." (paged lists). Values are kept exactly as sent.
ParamList parseParamText(const QString &text);
// The "params" array of the count methods: "@name=value" texts, or one CR LF-joined text.
ParamList parseParamArray(const QStringList &texts);

} // namespace server
