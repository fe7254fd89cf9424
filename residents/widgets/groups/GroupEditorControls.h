#pragma once

// What the two group editors share of their controls.
class QPlainTextEdit;

// A memo has no length limit of its own: text typed or pasted beyond aMaxLength is cut off.
void LimitPlainTextLength(QPlainTextEdit *aMemo, int aMaxLength);
