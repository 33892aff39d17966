#pragma once
// A login-interface provider for tests: records every call as a short line and installs
// itself as the factory's product while the scope lives.

#include "source/talmor/identity/LoginUI.h"

#include <string>
#include <vector>

class ScriptedLoginProvider : public bml::LoginUIProvider
{
public:
    explicit ScriptedLoginProvider(bml::QuillonViewEventListener* listener) : LoginUIProvider(listener) {}

    void showView(int view) override { calls().push_back("show " + std::to_string(view)); }
    void hideView() override { calls().push_back("hide"); }
    void showError(int field, int code) override
    {
        calls().push_back("error " + std::to_string(field) + " " + std::to_string(code));
    }
    void setEmailValid(bool valid) override { calls().push_back(std::string("email ") + (valid ? "ok" : "bad")); }
    void setPasswordValid(bool valid) override { calls().push_back(std::string("password ") + (valid ? "ok" : "bad")); }

    // Every call of every scripted provider, in order.
    static std::vector<std::string>& calls()
    {
        static std::vector<std::string> list;
        return list;
    }
    static std::string last() { return calls().empty() ? std::string() : calls().back(); }

    struct Scope
    {
        Scope()
        {
            calls().clear();
            bml::LoginUIProvider::setFactory([](bml::QuillonViewEventListener* listener)
                                             { return new ScriptedLoginProvider(listener); });
        }
        ~Scope() { bml::LoginUIProvider::setFactory({}); }
    };
};
