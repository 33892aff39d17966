#pragma once
// ShownScreen: the game's screen for tests of views that come up over it: a key window whose
// root controller has a view of the window's size. KeyWindowOver: a second window like it,
// made key at the level given.

#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

struct ShownScreen
{
    UIKit::Window window;
    UIKit::View rootView{window.GetBounds()};
    UIKit::ViewController root;

    ShownScreen()
    {
        root.SetView(&rootView);
        window.SetRootViewController(&root);
        window.MakeKeyAndVisible();
    }
};

struct KeyWindowOver
{
    UIKit::Window window;
    UIKit::View rootView{window.GetBounds()};
    UIKit::ViewController root;

    explicit KeyWindowOver(float level)
    {
        root.SetView(&rootView);
        window.SetRootViewController(&root);
        window.SetWindowLevel(level);
        window.MakeKeyAndVisible();
    }
};
