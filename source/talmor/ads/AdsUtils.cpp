/*
 * Finds the controller to present over, keeps the stack of full-screen controllers that are really
 * plain views, and turns texts into URLs and query arguments. Presenting starts at the root
 * controller and follows the chain of presented ones to its end. The stack is shared by the whole
 * process: showFullScreen puts a controller on top, leaveFullScreen takes it out and tells the one
 * it uncovered. A controller must therefore leave before it is destroyed, or its address stays in
 * the stack.
 */
#include "source/talmor/ads/AdsUtils.h"

#include "Basalt/source/pf/DeviceInfo.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <utility>
#include <vector>

namespace bml
{
namespace ads
{

UIKit::ViewController* AdsUtils::getRootViewController()
{
    UIKit::Application* application = UIKit::Application::Shared();
    UIKit::Window* window = application != nullptr ? application->GetKeyWindow() : nullptr;
    // The window came from the application, so the application is not null here.
    if (window != nullptr && window->GetWindowLevel() != UIKit::kWindowLevelNormal)
        window = application->GetWindows().empty() ? nullptr : application->GetWindows().front();
    return window != nullptr ? window->GetRootViewController() : nullptr;
}

UIKit::ViewController* AdsUtils::getCurrentViewController()
{
    UIKit::ViewController* controller = getRootViewController();
    // If the root presents A and A presents B, the loop ends at B. It also ends at once for a null
    // root, as getPresentedViewController passes null through.
    while (UIKit::ViewController* presented = getPresentedViewController(controller))
        controller = presented;
    return controller;
}

UIKit::ViewController* AdsUtils::getPresentedViewController(UIKit::ViewController* controller)
{
    return controller != nullptr ? controller->GetPresentedViewController() : nullptr;
}

void AdsUtils::presentViewController(UIKit::ViewController* controller, bool animated)
{
    if (UIKit::ViewController* presenter = getCurrentViewController())
        presenter->PresentViewController(controller, animated);
}

void AdsUtils::dismissViewController(UIKit::ViewController* controller, bool animated)
{
    if (controller != nullptr)
        controller->DismissViewController(animated);
}

namespace
{

// One entry of the stack. The controller's address serves as an identity and is not dereferenced
// here.
struct ShownFullScreen
{
    const void* controller;
    std::function<void()> uncovered;
};

// Bottom first.
std::vector<ShownFullScreen>& shownFullScreen()
{
    static std::vector<ShownFullScreen> shown;
    return shown;
}

std::vector<ShownFullScreen>::iterator findShown(const void* controller)
{
    std::vector<ShownFullScreen>& shown = shownFullScreen();
    return std::find_if(shown.begin(), shown.end(),
                        [controller](const ShownFullScreen& entry) { return entry.controller == controller; });
}

} // namespace

void AdsUtils::showFullScreen(const void* controller, std::function<void()> uncovered)
{
    std::vector<ShownFullScreen>& shown = shownFullScreen();
    auto it = findShown(controller);
    // A controller shown again moves to the top with its new callback, so it has at most one
    // entry.
    if (it != shown.end())
        shown.erase(it);
    shown.push_back({controller, std::move(uncovered)});
}

void AdsUtils::leaveFullScreen(const void* controller)
{
    std::vector<ShownFullScreen>& shown = shownFullScreen();
    auto it = findShown(controller);
    // Leaving twice, or without having been shown, does nothing, so a destructor can call this
    // whatever came before.
    if (it == shown.end())
        return;
    // Worked out before the erase, which invalidates the iterator. With A below B, B leaving calls
    // A's callback, while A leaving calls nobody because B still covers the view.
    const bool wasTop = it + 1 == shown.end();
    shown.erase(it);
    if (!wasTop || shown.empty())
        return;
    // A copy: the callback may show or leave controllers.
    const std::function<void()> uncovered = shown.back().uncovered;
    if (uncovered)
        uncovered();
}

const void* AdsUtils::getPresentedOver(const void* controller)
{
    std::vector<ShownFullScreen>& shown = shownFullScreen();
    auto it = findShown(controller);
    // The direct neighbour above, not the top: with A, B and C shown in that order, A gets B.
    return it != shown.end() && it + 1 != shown.end() ? (it + 1)->controller : nullptr;
}

bool AdsUtils::interfaceIdiomIsIpad()
{
    // -1: not asked yet.
    static std::atomic<int> idiom{-1};
    if (idiom.load() < 0)
        idiom.store(UIKit::ScreenPresenter::Default().traits.idiom);
    return idiom.load() == 1;
}

bool AdsUtils::isSimulator()
{
    lang::Ptr<pf::DeviceInfo> info(new pf::DeviceInfo);
    const std::string model = info->getModel();
    return model == "iPhone Simulator" || model == "iPad Simulator";
}

std::string AdsUtils::pathToImage(const std::string& name)
{
    return "quillondata/images/ads/" + name;
}

std::optional<AdsUtils::Url> AdsUtils::stringToURL(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    if (!text->empty() && (*text)[0] == '/')
        return Url{"file://" + *text, true, false};
    // Read as unsigned so that bytes from 0x80 up compare as large values and are rejected; as a
    // signed char they would be negative.
    for (unsigned char c : *text)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}')
            return std::nullopt;
    // Every "%" starts an escape of two hex digits.
    for (size_t at = text->find('%'); at != std::string::npos; at = text->find('%', at + 1))
        if (at + 2 >= text->size() || !std::isxdigit(static_cast<unsigned char>((*text)[at + 1])) ||
            !std::isxdigit(static_cast<unsigned char>((*text)[at + 2])))
            return std::nullopt;
    Foundation::URLParts parts;
    // A text that passed the checks but does not parse as an absolute URL is returned as a
    // relative reference rather than refused.
    const bool absolute = Foundation::ParseURL(*text, parts);
    return Url{*text, false, !absolute};
}

std::optional<std::map<std::string, std::string>> AdsUtils::parseArgsFromURL(const std::optional<std::string>& url)
{
    if (!url)
        return std::nullopt;
    const size_t question = url->find('?');
    if (question == std::string::npos || question + 1 >= url->size())
        return std::nullopt;
    const std::string query = url->substr(question + 1);
    std::map<std::string, std::string> arguments;
    size_t start = 0;
    // For "a=1&b=2" the pieces start at 0 and 4, and the next start, 8, is past the size of 7 and
    // ends the loop.
    while (start <= query.size())
    {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string piece = query.substr(start, end - start);
        const size_t equals = piece.find('=');
        // The first "=" splits the piece, so "a=1=2" gives "a" the value "1=2". A query without
        // any pair gives an empty map, not an empty optional.
        if (equals != std::string::npos)
            arguments[piece.substr(0, equals)] = piece.substr(equals + 1);
        start = end + 1;
    }
    return arguments;
}

} // namespace ads
} // namespace bml
