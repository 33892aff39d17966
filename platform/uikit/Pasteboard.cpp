/*
 * Provides the single pasteboard, created on the first call to General.
 */
#include "platform/uikit/Pasteboard.h"

namespace UIKit
{

Pasteboard& Pasteboard::General()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

} // namespace UIKit
