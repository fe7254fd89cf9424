#pragma once

#include <QString>

#include <array>

// A numeric display format of the platform ("0.00", "#,##0.##", "0;(0);zero", "0 'zł'"): up to
// three sections for positive, negative and zero values; in a section "0" is a digit always shown,
// "#" a digit shown when significant, the first "." the decimal point, a "," anywhere among the
// digits groups thousands by three, text in single or double quotes and every other character is
// copied. A negative value without a section of its own gets a leading minus. Parsed once, so that
// a grid formats its cells without reading the format again.
class TFloatFormat
{
public:
    TFloatFormat() = default;
    explicit TFloatFormat(const QString &aFormat);

    bool IsEmpty() const { return FSectionCount == 0; }
    QString Format(double aValue) const;

private:
    struct TSection
    {
        QString Prefix;
        QString Suffix;
        int MinIntDigits = 0;
        int MinDecimals = 0;
        int MaxDecimals = 0;
        bool Thousands = false;
    };
    static TSection ParseSection(const QString &aText);
    static QString Apply(const TSection &aSection, double aValue, bool aMinus);

    std::array<TSection, 3> FSections;
    int FSectionCount = 0;
};

// The value written with the platform's numeric display format aFormat.
QString FormatFloat(const QString &aFormat, double aValue);
