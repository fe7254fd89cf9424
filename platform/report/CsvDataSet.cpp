/*
 * Turns CSV text into a typed client data set in one pass over memory. The bytes are decoded, the
 * separator is picked from the header line, and the text is split into rows of strings. Each
 * column's type is then inferred from its cells before the data set is created, because the field
 * definitions must exist first. The rows are appended last, converted by the inferred types, so
 * the inference and the conversions have to accept the same spellings.
 */
#include "platform/report/CsvDataSet.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/datetime/DateTime.h"
#include "platform/exceptions/Exceptions.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

constexpr int MaxColumns = 1024;

std::vector<QStringList> Rows(const QString &aText, QChar aSeparator)
{
    // A small state machine: quoted says whether separators and line ends are plain text, and
    // cellStarted tells an empty cell that was really there from no cell at all.
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    const qsizetype n = aText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = aText[i];
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside a quoted cell stands for one quote and both characters
                // are consumed: "a""b" in quotes gives a"b. A single one closes the quoted part.
                if (i + 1 < n && aText[i + 1] == u'"') {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == u'"' && cell.isEmpty()) {
            quoted = true;
            cellStarted = true;
        } else if (c == aSeparator) {
            row << cell;
            cell.clear();
            // The separator promises another cell, so "a," yields two cells, the second empty.
            cellStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line end; a lone CR ends a row too.
            if (c == u'\r' && i + 1 < n && aText[i + 1] == u'\n')
                ++i;
            // Blank lines give no row, but a line holding just an empty quoted cell does, because
            // cellStarted is set.
            if (cellStarted || !cell.isEmpty() || !row.isEmpty()) {
                row << cell;
                rows.push_back(row);
            }
            row.clear();
            cell.clear();
            cellStarted = false;
        } else {
            cell += c;
            cellStarted = true;
        }
        if (row.size() > MaxColumns)
            throw EDatabaseError(QStringLiteral("Plik CSV ma zbyt wiele kolumn."));
    }
    if (quoted)
        throw EDatabaseError(QStringLiteral("Plik CSV: niezamknięty cudzysłów."));
    // The last row may lack a line end and is closed here by the same test.
    if (cellStarted || !cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows.push_back(row);
    }
    return rows;
}

TFieldType ColumnType(const std::vector<QStringList> &aRows, int aColumn)
{
    // At most 18 digits, so a match fits 64 bits; a longer run of digits falls to the number
    // pattern and makes the column a float.
    static const QRegularExpression integer(QStringLiteral("^-?\\d{1,18}$"));
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?([eE][-+]?\\d+)?$"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression dateTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,3})?$"));
    bool allInteger = true, allNumber = true, allDate = true, allDateTime = true, allBoolean = true, any = false;
    bool large = false;
    // Row 0 is the header. Missing and empty cells say nothing about the type and are skipped.
    for (size_t r = 1; r < aRows.size(); ++r) {
        if (aColumn >= aRows[r].size() || aRows[r][aColumn].isEmpty())
            continue;
        const QString &v = aRows[r][aColumn];
        any = true;
        const bool isInteger = integer.match(v).hasMatch();
        allInteger = allInteger && isInteger;
        if (isInteger) {
            bool ok = false;
            v.toInt(&ok);
            // One value beyond int, such as 3000000000, widens the whole column to 64 bits.
            large = large || !ok;
        }
        allNumber = allNumber && number.match(v).hasMatch();
        // The pattern fixes the spelling and the parse rejects impossible days such as 2024-02-30,
        // which turn the column into text.
        allDate = allDate && date.match(v).hasMatch() && QDate::fromString(v, Qt::ISODate).isValid();
        allDateTime =
            allDateTime && dateTime.match(v).hasMatch() && QDateTime::fromString(v, Qt::ISODateWithMs).isValid();
        allBoolean = allBoolean && (v == u"True" || v == u"False");
    }
    // Without a value every flag is still true, so this test must come before the others.
    if (!any)
        return TFieldType::ftWideString;
    // Integers also match the number pattern, so the narrower type is tested first.
    if (allInteger)
        return large ? TFieldType::ftLargeint : TFieldType::ftInteger;
    if (allNumber)
        return TFieldType::ftFloat;
    if (allDate)
        return TFieldType::ftDate;
    if (allDateTime)
        return TFieldType::ftDateTime;
    if (allBoolean)
        return TFieldType::ftBoolean;
    return TFieldType::ftWideString;
}

} // namespace

void LoadCsvDataSet(TClientDataSet &aDataSet, QByteArrayView aText)
{
    QByteArrayView body = aText;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    const QString text = QString::fromUtf8(body);
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString header = text.left(lineEnd < 0 ? text.size() : lineEnd);
    // A semicolon counts only when the header has no comma: "a;b" splits at the semicolon, "a;b,c"
    // at the comma.
    const QChar separator =
        !header.contains(QLatin1Char(',')) && header.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const std::vector<QStringList> rows = Rows(text, separator);
    if (rows.empty() || rows[0].isEmpty() || (rows[0].size() == 1 && rows[0][0].trimmed().isEmpty()))
        throw EDatabaseError(QStringLiteral("Plik CSV nie ma wiersza nagłówka."));
    const QStringList &names = rows[0];
    // Errors from splitting and a missing header are raised before this point, while the data set
    // is still untouched; later ones come after its old definitions are gone.
    aDataSet.Close();
    aDataSet.FieldDefs().Clear();
    for (int c = 0; c < names.size(); ++c) {
        const QString name = names[c].trimmed();
        if (name.isEmpty() || aDataSet.FieldDefs().IndexOf(name) >= 0)
            throw EDatabaseError(QStringLiteral("Plik CSV: pusta lub powtórzona nazwa kolumny %1.").arg(c + 1));
        const TFieldType type = ColumnType(rows, c);
        int size = 0;
        if (type == TFieldType::ftWideString) {
            for (size_t r = 1; r < rows.size(); ++r)
                if (c < rows[r].size())
                    size = std::max(size, static_cast<int>(rows[r][c].size()));
            // Text columns are as wide as their longest cell in UTF-16 units, and at least 1 when
            // no row has a value.
            size = std::max(size, 1);
        }
        aDataSet.FieldDefs().Add(name, type, size);
    }
    aDataSet.CreateDataSet();
    for (size_t r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        // The reported number counts the header as row 1 and leaves out blank lines.
        if (row.size() > names.size())
            throw EDatabaseError(QStringLiteral("Plik CSV: wiersz %1 ma więcej pól niż nagłówek.").arg(r + 1));
        aDataSet.Append();
        // A row shorter than the header leaves its remaining fields unset, just as empty cells do.
        for (int c = 0; c < row.size(); ++c) {
            if (row[c].isEmpty())
                continue;
            TField &field = aDataSet.Fields(c);
            // The conversions need no check of their own: ColumnType has already matched each
            // non-empty cell of the column against the type.
            switch (field.DataType()) {
            case TFieldType::ftInteger:
                field.SetAsInteger(row[c].toInt());
                break;
            case TFieldType::ftLargeint:
                field.SetAsLargeInt(row[c].toLongLong());
                break;
            case TFieldType::ftFloat:
                field.SetAsFloat(row[c].toDouble());
                break;
            case TFieldType::ftDate:
                field.SetAsDateTime(TDateTime::FromQDateTime(QDate::fromString(row[c], Qt::ISODate).startOfDay()));
                break;
            case TFieldType::ftDateTime:
                field.SetAsDateTime(TDateTime::FromQDateTime(QDateTime::fromString(row[c], Qt::ISODateWithMs)));
                break;
            case TFieldType::ftBoolean:
                field.SetAsBoolean(row[c] == u"True");
                break;
            default:
                field.SetAsString(row[c]);
                break;
            }
        }
        aDataSet.Post();
    }
    // Appending leaves the cursor at the last record; readers start at the first.
    aDataSet.First();
}
