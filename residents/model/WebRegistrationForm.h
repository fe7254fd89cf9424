#pragma once

// The registrations and applications residents submit on the web portal: each reaches the program
// as a person document of action type 201 to 300 whose RegForm holds the submitted form as a JSON
// array of {"name": ..., "value": ...} objects; type 201 is the registration form itself.
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int FirstWebRegistrationType = 201;
inline constexpr int LastWebRegistrationType = 300;
inline constexpr int WebRegistrationFormType = 201;

bool IsWebRegistrationType(int aType);

// The text of a registration document's state: 2 "potwierdzony", 3 "rozpatrzony pozytywnie",
// 4 "odrzucony", any other "złożony niepotwierdzony".
QString WebRegistrationStateText(int aState);

// One readable description of a form field (a row of "SLS_Person_WWWRegForm_GetAll").
struct TWebRegFormDescription
{
    QString Name;      // the JSON field name
    QString Value;     // a particular answer, or empty for a free-text field
    QString Desc;      // the text shown
    int PersonNo = -1; // -1 any person, else the person of a multi-person application
};

// Which person of a multi-person application the form describes: the integer value of the first
// element named "PersonNo" (case ignored); 0 without one or for text that is no JSON array.
int WebRegFormPersonNo(const QString &aRegForm);

// The form's readable lines: for each description in order, the first element whose name equals
// Name (case ignored), whose value is not empty for a free-text description or equals Value (case
// ignored) otherwise, for a description of any person or of the form's person, adds Desc, followed
// by " --- " and the value for a free-text description. Malformed or non-array JSON gives none.
QStringList WebRegFormLines(const QString &aRegForm, const QList<TWebRegFormDescription> &aDescriptions);
