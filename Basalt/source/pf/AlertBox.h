#pragma once
// Modal alerts with a title, a message and one of a fixed set of button rows; the pressed
// button's code goes to the listener on the main thread. show may be called on any
// thread. The listener is not owned and must outlive the alerts it was given to; a box
// destroyed while its alert is up hears nothing of it.

#include "Basalt/source/lang/Object.h"

#include <string>
#include <vector>

namespace pf
{
class AlertBox;

class AlertBoxListener : public lang::Object
{
public:
    ~AlertBoxListener() override = default;
    virtual void onAlertBoxButtonClicked(AlertBox* box, int button) = 0;
};

class AlertBoxImplBase : public lang::Object
{
public:
    ~AlertBoxImplBase() override = default;
    // Titles of the buttons of type 5, in order.
    std::vector<std::string> m_buttonTitles;
};

class AlertBox : public lang::Object
{
public:
    enum Type : int
    {
        TYPE_OK = 0,
        TYPE_OK_CANCEL = 1,
        TYPE_ABORT_RETRY_IGNORE = 2,
        TYPE_YES_NO = 3,
        TYPE_RETRY_CANCEL = 4,
        TYPE_CUSTOM = 5,
    };
    enum Button : int
    {
        BUTTON_OK = 1,
        BUTTON_CANCEL = 2,
        BUTTON_ABORT = 3,
        BUTTON_RETRY = 4,
        BUTTON_IGNORE = 5,
        BUTTON_YES = 6,
        BUTTON_NO = 7,
        BUTTON_CUSTOM = 8, // plus the custom button's index
    };

    AlertBox();
    ~AlertBox() override;

    void show(const std::string& title, const std::string& message, int type, AlertBoxListener* listener);
    // Appends a title to the buttons of type 5 (TYPE_CUSTOM), which show in the order added.
    void addButton(const std::string& title);

    class AlertBoxImpl;

private:
    lang::Ptr<AlertBoxImpl> m_impl;
};
} // namespace pf
