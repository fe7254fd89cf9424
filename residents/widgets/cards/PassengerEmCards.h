#pragma once

#include <QtGlobal>

class QTreeWidget;
class TdmMain;

// The "EM-Karty" list of a passenger: "Numer", "Data rejestracji", "Data wydania", "Data
// ważności", "Data zwrotu", "Data zastrzeżenia".
void SetUpPassengerEmCardList(QTreeWidget &aList);
// Empties the list and fills it with the passenger's cards from "SLS_EmCardXPassangerForDriver";
// true when the procedure opened.
bool LoadPassengerEmCards(QTreeWidget &aList, TdmMain *admMain, qint64 aDriverId);
