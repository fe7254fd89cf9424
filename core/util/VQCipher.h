#pragma once

#include <QString>

// The keyed text scrambler of the ".xni" settings files. Files in use were written with exactly
// this transform, so its thresholds, masks and escape sequences must not change. It keeps a text
// from being read at a glance and no more: the key is in every copy of the program.

// Raises Exception for a non-empty text with an empty key.
QString ScrambleText(const QString &Text, const QString &Key);
QString UnscrambleText(const QString &Text, const QString &Key);
