#pragma once

#include "platform/variant/Variant.h"

#include <QString>

#include <functional>

class TDBActions;
class TPerson;
class TScreenRegistry;

// The person editor in the editor window, shown modally in the middle of the screen: titled with
// the person type's name, saving the person when aSaveToDatabase (and then its attributes, under
// the saved person's id). True when the window closed with OK. ATop and ALeft place the window (a
// negative one keeps it centred on that side).
bool ShowPersonEditorWindow(TDBActions *actions, TPerson &person, int ATop, bool aSaveToDatabase, bool aReadOnly,
                            const QString &aCaption, const TVariantArray &AParams, int ALeft);

// The screen that sends a message to a resident, installed by the messages' own code; without
// one the editor's send-message button opens nothing.
using TSendMessageToCitizen = std::function<bool(TPerson &aPerson, bool aShowModalOldStyle)>;
// Installs aScreen and answers the one it replaces.
TSendMessageToCitizen SetSendMessageToCitizen(TSendMessageToCitizen aScreen);
// Opens the send-message screen (old-style modal) on the person in memory: flag bit 1 tells it
// not to read the person again, and is cleared afterwards, also on failure.
void SendMessageToResident(TPerson &aPerson);

// The person's edit, insert, properties and history windows. A person whose personal data were
// erased (type 64) opens read-only from edit too, and its history is refused.
void RegisterPersonEditor(TScreenRegistry &aRegistry);
