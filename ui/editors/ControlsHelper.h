#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;
class TDatabaseItem;
class TDateTimePicker;

// Data objects attached to the entries of a combo box or list box. The box owns what is attached
// to it and frees it with itself.
void AddItemWithObject(QComboBox *aBox, const QString &aText, std::unique_ptr<TDatabaseItem> aItem);
void AddItemWithObject(QListWidget *aBox, const QString &aText, std::unique_ptr<TDatabaseItem> aItem);
// The data object of entry aIndex; nullptr for none.
TDatabaseItem *ItemObject(const QComboBox *aBox, int aIndex);
TDatabaseItem *ItemObject(const QListWidget *aBox, int aIndex);
// The first entry whose object has that Id; -1 when none.
int IndexOfDatabaseItemId(const QComboBox *aBox, int AId);
int IndexOfDatabaseItemId(const QListWidget *aBox, int AId);
// The Id of the combo's entry: the selected one in a drop-down list, else the one whose text is
// the combo's text. ADefault for no combo, no such entry or an entry without an object.
int ComboBoxSelectedId(const QComboBox *ACombo, int ADefault);
// Removes the entries and frees the objects attached to them (nothing for no box).
void StringsFreeObjects(QComboBox *AStrings);
void StringsFreeObjects(QListWidget *AStrings);
void ComboBoxFreeObjects(QComboBox *ACombo);

// Labels and line edits: the decimal text; spin boxes: the value; combo and list boxes: the entry
// whose object has the Id AValue (-1 when none). Any other control raises
// "FillControlValue(Integer): Nieznana klasa <class>".
void FillControlValue(QWidget *AControl, int AValue);
// Labels, line edits and text edits; any other control raises
// "FillControlValue(String): Nieznana klasa <class>".
void FillControlValueStr(QWidget *AControl, const QString &AValue);
void SetDatePickerValue(TDateTimePicker *APicker, TDateTime AValue);
TDateTime GetDatePickerValue(const QWidget *AControl);
// An integer spin box's value, a decimal one's truncated, else 0.
int GetSpinEditValue(const QWidget *AControl);
// A memo has no length limit of its own: from now on, text typed or pasted beyond aMaxLength
// characters is cut off, the cursor kept where it was.
void LimitPlainTextLength(QPlainTextEdit *aMemo, int aMaxLength);
// A single-line edit keeps one line: from now on, CR and LF typed or pasted into it are dropped (a
// line break would only be refused when the text goes into a parameter text).
void KeepOneLine(QLineEdit *aEdit);
