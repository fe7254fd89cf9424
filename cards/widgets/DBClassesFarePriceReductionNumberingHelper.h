#pragma once

class QWidget;
class TFarePriceReductionNumbering;
class TfrmBaseEditor;

// Opens the numbering editor on a copy of aNumbering (the window keeps and frees the copy), titled
// by its channel, docked into aDock and filling it, not modal, with "Zapisz" and "Anuluj" off
// until something is moved; read-only when the current main-window action is read-only for the
// user. Answers the window (owned by aDock).
TfrmBaseEditor *ShowNumberingEditor(const TFarePriceReductionNumbering &aNumbering, QWidget *aDock);
// The editor window's title for a channel (empty for an unknown one).
QString NumberingTitle(int aOrderType);
