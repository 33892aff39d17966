#pragma once
// The player's plain game view: fills the main screen, reports its pixel size and
// content orientation to the engine's screen manager after every layout, and hands its
// touches to the engine. It draws nothing; the graphics layer's view takes its place
// when rendering is available. Main thread.

#include "Classes/ZozezAppController.h"
#include "platform/uikit/View.h"

class PlayerGameView : public UIKit::View, public AppGameView
{
public:
    explicit PlayerGameView(UIKit::Rect frame);
    // The main screen's bounds and scale.
    static std::unique_ptr<AppGameView> CreateFromMainScreen();

    UIKit::View& GetView() override { return *this; }
    int GetContentOrientation() const override { return m_ContentOrientation; }
    void WillRotateTo(int orientation) override;
    void DidRotate() override;

    void LayoutSubviews() override;
    void TouchesBegan(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event) override;
    void TouchesMoved(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event) override;
    void TouchesEnded(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event) override;
    void TouchesCancelled(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event) override;

private:
    void ReportSize();
    int m_ContentOrientation = 1;
};
