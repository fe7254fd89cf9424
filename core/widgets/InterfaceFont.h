#pragma once

#include <QFont>

// The face the forms' own texts are set in, Tahoma: that face where it is installed. Elsewhere the
// application's own face, the one the font configuration puts in Tahoma's place (both go to the
// desktop's sans-serif face). Asked for by a name no installed face has, Qt would sort every face
// again for a substitute, once per style, at the first text drawn in it; the application's face
// has had that done already by then. Only the family is set: the caller gives size and weight.
QFont InterfaceFont();
