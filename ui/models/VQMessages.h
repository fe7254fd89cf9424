#pragma once

#include <QString>

// The kinds of an editor window's message list, in the order of their images.
enum TVQMessageType
{
    vqmtInformation,
    vqmtTips,
    vqmtWarning,
    vqmtError,
};

// One entry of an editor window's message list. Data is the caller's tag, by which it finds and
// removes its own messages; the list never follows it.
struct TVQMessage
{
    TVQMessageType MessageType = vqmtInformation;
    QString Message;
    const void *Data = nullptr;
};
