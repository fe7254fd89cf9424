/*
 * Fetches and stores territorial records as JSON through a server interface, with the class path
 * naming the kind of record. A fetch asks for a class and an Id, parses the reply into a temporary
 * item and copies that into the item returned; the typed getters only narrow the result. Storing a
 * place form-encodes its JSON and takes an integer from the reply's envelope, while other items go
 * through SetObject.
 */
#include "territory/model/TerritorialDivisionObjectFromJSON.h"

#include "territory/model/TerritorialDivision.h"

namespace {

// The characters a form-encoded value keeps as they are.
bool KeptInForm(char c)
{
    // Only ASCII passes. Bytes of multi-byte UTF-8 characters fail every range, whether char is
    // signed or not. The space is left to the caller, which writes it as '+'.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

QByteArray FormEncode(const QString &aText)
{
    static const char Hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    const QByteArray bytes = aText.toUtf8();
    // The worst case is three output characters for each byte, so the buffer does not grow during
    // the loop.
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (KeptInForm(c)) {
            encoded.append(c);
        } else if (c == ' ') {
            encoded.append('+');
        } else {
            // Without the unsigned cast, bytes from 0x80 up could be negative and index outside
            // Hex. "ł" is C5 82 in UTF-8 and becomes %C5%82.
            const auto byte = static_cast<unsigned char>(c);
            encoded.append('%').append(Hex[byte >> 4]).append(Hex[byte & 0xF]);
        }
    }
    return encoded;
}

// The platform's Trim: every character up to U+0020 goes at both ends.
QString Trimmed(const QString &aText)
{
    qsizetype from = 0;
    qsizetype to = aText.size();
    // This differs from QString::trimmed, which also strips Unicode spaces such as U+00A0. A text
    // of blanks only brings from up to to and gives an empty string.
    while (from < to && aText.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && aText.at(to - 1).unicode() <= 0x20)
        --to;
    return aText.mid(from, to - from);
}

template <class T> std::unique_ptr<T> Typed(std::unique_ptr<TDatabaseItem> aItem)
{
    // Ownership moves to the new pointer. The cast is unchecked, so T must be the class the item
    // was created from.
    return std::unique_ptr<T>(static_cast<T *>(aItem.release()));
}

} // namespace

QString TerritorialClassPath(const TMetaClass &aClass)
{
    return aClass.QualifiedName();
}

QByteArray FormEncodeLine(const QString &aLine)
{
    const QString line = Trimmed(aLine);
    // Only the first '=' separates name and value; later ones are encoded, so "a=b=c" becomes
    // "a=b%3Dc".
    const qsizetype separator = line.indexOf(QLatin1Char('='));
    if (separator < 0)
        return FormEncode(line);
    return FormEncode(line.left(separator)) + '=' + FormEncode(line.mid(separator + 1));
}

std::unique_ptr<TDatabaseItem> TTerritorialDivisionObjectFromJSON::GetItem(const TMetaClass &aClass, int aId)
{
    // The result exists before the request, so an empty reply gives a new item of the class and
    // not null.
    std::unique_ptr<TDatabaseItem> result(static_cast<TDatabaseItem *>(aClass.Create().release()));
    const QString reply = GetObject(TerritorialClassPath(aClass), aId);
    if (reply.isEmpty())
        return result;
    const std::unique_ptr<TDatabaseItem> read(static_cast<TDatabaseItem *>(aClass.Create().release()));
    read->FromJsonStr(reply);
    result->Assign(read.get());
    return result;
}

std::unique_ptr<TCountry> TTerritorialDivisionObjectFromJSON::GetCountry(int aId)
{
    return Typed<TCountry>(GetItem(TCountry::StaticClass(), aId));
}

std::unique_ptr<TProvince> TTerritorialDivisionObjectFromJSON::GetProvince(int aId)
{
    return Typed<TProvince>(GetItem(TProvince::StaticClass(), aId));
}

std::unique_ptr<TDistrict> TTerritorialDivisionObjectFromJSON::GetDistrict(int aId)
{
    return Typed<TDistrict>(GetItem(TDistrict::StaticClass(), aId));
}

std::unique_ptr<TBoroughType> TTerritorialDivisionObjectFromJSON::GetBoroughType(int aId)
{
    return Typed<TBoroughType>(GetItem(TBoroughType::StaticClass(), aId));
}

std::unique_ptr<TBorough> TTerritorialDivisionObjectFromJSON::GetBorough(int aId)
{
    return Typed<TBorough>(GetItem(TBorough::StaticClass(), aId));
}

std::unique_ptr<TPlaceType> TTerritorialDivisionObjectFromJSON::GetPlaceType(int aId)
{
    return Typed<TPlaceType>(GetItem(TPlaceType::StaticClass(), aId));
}

std::unique_ptr<TPlace> TTerritorialDivisionObjectFromJSON::GetPlace(int aId)
{
    std::unique_ptr<TPlace> result = Create<TPlace>();
    const QString reply = GetObject(TerritorialClassPath(TPlace::StaticClass()), aId);
    if (reply.isEmpty())
        return result;
    const std::unique_ptr<TPlace> read = TPlace::CreateFromJSON(reply);
    result->Assign(read.get());
    return result;
}

qint64 TTerritorialDivisionObjectFromJSON::SetItem(const TDatabaseItem &aObject)
{
    // The path follows the object's runtime class, not the static type of the reference.
    return SetObject(TerritorialClassPath(aObject.ClassType()), aObject);
}

qint64 TTerritorialDivisionObjectFromJSON::SetPlace(const TPlace &aObject)
{
    const QString line = aObject.ToJsonStr(JSONPrepareForSetObject);
    const QString reply = Update(QStringLiteral("SetObject/") + TerritorialClassPath(TPlace::StaticClass()),
                                 QString::fromLatin1(FormEncodeLine(line)));
    const std::optional<QJsonValue> element = ReadEnvelope(reply);
    if (!element)
        return 0;
    // 0 stands both for a reply without a usable envelope and for an element that is not an
    // integer; callers cannot tell the two apart.
    return ElementAsInteger(*element).value_or(0);
}
