/*
 * Installs the recorder on construction and restores the previous receiver afterwards.
 */
#include "tests/support/RecordingUserMessages.h"

TRecordingUserMessages::TRecordingUserMessages() : FPrevious(SetUserMessages(this)) {}

TRecordingUserMessages::~TRecordingUserMessages()
{
    SetUserMessages(FPrevious);
}
