#pragma once

#include "platform/variant/Variant.h"

class TDBActions;
class TEmCardXPassanger;
class TScreenRegistry;

// The windows of a card assignment. AParams: [0] read-only, [1] write the record when the window
// is closed with OK (otherwise the caller keeps it for the person's save), [2] the person's
// assignment list as an object, [3] the editing mode (TEmCardXPassangerFrameOptions). The window
// is placed at ATop / ALeft when they are given, else centred on the screen. True when it was
// closed with OK.
bool EditEmCardXPassanger(TDBActions *AActions, TEmCardXPassanger &AItem, int ATop, int ALeft,
                          const TVariantArray &AParams);
bool InsertEmCardXPassanger(TDBActions *AActions, TEmCardXPassanger &AItem, int ATop, int ALeft,
                            const TVariantArray &AParams);
// An assignment has no properties window: nothing is shown.
void ShowEmCardXPassangerProperties(TDBActions *AActions, TEmCardXPassanger &AItem, int ATop, int ALeft,
                                    const TVariantArray &AParams);

// The assignment's UserEdit and UserInsert open the windows above.
void RegisterEmCardXPassangerScreens(TScreenRegistry &aRegistry);
