#pragma once
// The scripts the ad web view injects into its pages: the talmor binding (impression and
// click tracking) and the MRAID 2.0 page script (window.mraidbridge, window.mraid).

namespace bml
{
namespace ads
{

const char* talmorBindingScript();
const char* mraidPageScript();

} // namespace ads
} // namespace bml
