#pragma once

// Object JSON written straight into one byte buffer, without building a QJsonObject first. The
// text is byte for byte what QJsonDocument::toJson(Compact) writes for the same object: members in
// the order of their keys (a QJsonObject keeps its keys sorted), the last value of a key written
// twice, numbers and strings in Qt's forms.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <string_view>

// Single values in the writer's forms, appended to aOut.
void AppendJSONString(QByteArray &aOut, QStringView aValue);
void AppendJSONInteger(QByteArray &aOut, qint64 aValue);
// A double as QJsonValue(double) writes it: whole numbers up to 2^53 as integers, others in Qt's
// shortest form, infinities and NaN as null.
void AppendJSONNumber(QByteArray &aOut, double aValue);
inline void AppendJSONBool(QByteArray &aOut, bool aValue)
{
    aOut.append(aValue ? "true" : "false");
}
inline void AppendJSONNull(QByteArray &aOut)
{
    aOut.append("null");
}

// One object being written into aOut. Members are appended as they come; Finish() puts them into
// key order when they did not come in it. Keys are plain ASCII names (no escapes).
class TJSONObjectWriter
{
public:
    explicit TJSONObjectWriter(QByteArray &aOut);
    TJSONObjectWriter(const TJSONObjectWriter &) = delete;
    TJSONObjectWriter &operator=(const TJSONObjectWriter &) = delete;

    void Null(std::string_view aKey);
    void Bool(std::string_view aKey, bool aValue);
    void Integer(std::string_view aKey, qint64 aValue);
    void Number(std::string_view aKey, double aValue);
    void String(std::string_view aKey, QStringView aValue);
    // aJson is already JSON text (an object, an array, a value).
    void Raw(std::string_view aKey, QByteArrayView aJson);
    // Starts a member whose value the caller appends to the answered buffer itself (an array, a
    // nested object); it ends where the next member starts.
    QByteArray &Member(std::string_view aKey);
    // Closes the object; the writer is done with aOut afterwards.
    void Finish();

private:
    struct TMember
    {
        std::string_view Key;
        qsizetype ValueStart = 0;
        qsizetype ValueEnd = 0;
    };
    QByteArray &FOut;
    qsizetype FStart = 0;
    QVarLengthArray<TMember, 48> FMembers;
};

// An array's elements separated by commas: Next() before each element.
class TJSONArrayWriter
{
public:
    explicit TJSONArrayWriter(QByteArray &aOut) : FOut(aOut) { FOut.append('['); }
    QByteArray &Next()
    {
        if (FAny)
            FOut.append(',');
        FAny = true;
        return FOut;
    }
    void Finish() { FOut.append(']'); }

private:
    QByteArray &FOut;
    bool FAny = false;
};
