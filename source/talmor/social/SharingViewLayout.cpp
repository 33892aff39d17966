/*
 * Works out the sharing dialog's device-dependent sizes, asking the screen's traits on each call,
 * so no size is cached.
 */
#include "source/talmor/social/SharingViewLayout.h"

#include "platform/uikit/ScreenPresenter.h"

namespace bml
{

unsigned SharingViewLayout::multiplier()
{
    return UIKit::ScreenPresenter::Default().traits.IsPhone() ? 1U : 2U;
}

UIKit::Rect SharingViewLayout::imageViewFrame()
{
    // On a tablet the arguments become 100, 80, 180 and 304.
    return UIKit::MakeRect(scaled(50), scaled(40), scaled(90), scaled(152));
}

float SharingViewLayout::textViewFontSize()
{
    // Two fixed sizes, because doubling 12 would give 24, not 22.
    return UIKit::ScreenPresenter::Default().traits.IsPhone() ? 12.0F : 22.0F;
}

} // namespace bml
