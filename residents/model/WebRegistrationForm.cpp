/*
 * Turns the JSON text of a submitted web form into readable lines and the number of the person it
 * describes, and classifies and names registration documents. The text is first parsed into a flat
 * list of name and value strings in array order, on which both form queries work. The person
 * number found in that list then decides which descriptions apply. Nothing is kept between calls,
 * and text that cannot be parsed ends as an empty result, not as an error.
 */
#include "residents/model/WebRegistrationForm.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// A JSON value as the form's text: strings as they are, numbers and booleans written out.
QString ValueText(const QJsonValue &aValue)
{
    // Null, arrays, objects and a missing key end in the default branch as an empty string, which
    // later counts as an unanswered field.
    switch (aValue.type()) {
    case QJsonValue::String:
        return aValue.toString();
    case QJsonValue::Double: {
        const double number = aValue.toDouble();
        // toInteger gives 0 for a number with a fraction, so 2.5 fails the comparison below and is
        // written as a double. A whole number such as 1234567 takes the integer path, as the
        // default double format with six significant digits would write it as 1.23457e+06.
        const qint64 whole = aValue.toInteger();
        return static_cast<double>(whole) == number ? QString::number(whole) : QString::number(number);
    }
    case QJsonValue::Bool:
        return aValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

struct TElement
{
    QString Name;
    QString Value;
};

// The form's elements; nullopt-like empty list with aIsArray false for text that is no array.
QList<TElement> Elements(const QString &aRegForm, bool &aIsArray)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(aRegForm.toUtf8(), &error);
    aIsArray = error.error == QJsonParseError::NoError && document.isArray();
    QList<TElement> elements;
    if (!aIsArray)
        return elements;
    for (const QJsonValue &item : document.array()) {
        // An item that is no object becomes an empty one and adds an element with empty name and
        // value.
        const QJsonObject object = item.toObject();
        elements.append(
            {ValueText(object.value(QLatin1String("name"))), ValueText(object.value(QLatin1String("value")))});
    }
    return elements;
}

int PersonNoOf(const QList<TElement> &aElements)
{
    // The first match decides even when its value is no number: toInt then gives 0. Both 2 and " 2
    // " give 2.
    for (const TElement &element : aElements)
        if (element.Name.compare(QLatin1String("PersonNo"), Qt::CaseInsensitive) == 0)
            return element.Value.trimmed().toInt();
    return 0;
}

} // namespace

bool IsWebRegistrationType(int aType)
{
    return aType >= FirstWebRegistrationType && aType <= LastWebRegistrationType;
}

QString WebRegistrationStateText(int aState)
{
    switch (aState) {
    case 2:
        return QStringLiteral("potwierdzony");
    case 3:
        return QStringLiteral("rozpatrzony pozytywnie");
    case 4:
        return QStringLiteral("odrzucony");
    default:
        return QStringLiteral("złożony niepotwierdzony");
    }
}

int WebRegFormPersonNo(const QString &aRegForm)
{
    bool isArray = false;
    return PersonNoOf(Elements(aRegForm, isArray));
}

QStringList WebRegFormLines(const QString &aRegForm, const QList<TWebRegFormDescription> &aDescriptions)
{
    bool isArray = false;
    const QList<TElement> elements = Elements(aRegForm, isArray);
    QStringList lines;
    if (!isArray)
        return lines;
    const int personNo = PersonNoOf(elements);
    for (const TWebRegFormDescription &description : aDescriptions) {
        // A form without a PersonNo element has number 0, so it gets the descriptions for -1 and
        // for 0.
        if (description.PersonNo != -1 && description.PersonNo != personNo)
            continue;
        const bool freeText = description.Value.isEmpty();
        for (const TElement &element : elements) {
            if (element.Name.compare(description.Name, Qt::CaseInsensitive) != 0)
                continue;
            // A mismatch moves on to the next element of the same name, so an empty first answer
            // does not hide a later filled one.
            if (freeText ? element.Value.isEmpty() : element.Value.compare(description.Value, Qt::CaseInsensitive) != 0)
                continue;
            // A free-text description "City" with the answer "Lublin" gives "City --- Lublin"; one
            // with a particular answer gives its text alone.
            lines.append(freeText ? description.Desc + QStringLiteral(" --- ") + element.Value : description.Desc);
            // One line at most comes from each description, even when the form repeats the field.
            break;
        }
    }
    return lines;
}
