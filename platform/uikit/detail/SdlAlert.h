#pragma once
// Alerts as SDL message boxes, for the windowed host.

#include "platform/uikit/AlertView.h"

#include <memory>

namespace UIKit::detail
{
std::shared_ptr<AlertPresenter> MakeSdlAlertPresenter();
}
