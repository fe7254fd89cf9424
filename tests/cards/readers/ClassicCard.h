#pragma once

// The card most tests lay on a reader: a MIFARE Classic 4K, by its answer to reset.
#include <QByteArray>

inline const QByteArray Classic4kAtr = QByteArray::fromHex("3B8F8001804F0CA0000003060300020000000069");
