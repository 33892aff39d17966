#pragma once
// A login-interface provider for tests: records every call as a short line and installs
// itself as the factory's product while the scope lives.

#include "source/talmor/identity/LoginUI.h"

#include <string>
#include <vector>

class ScriptedLoginProvider : public bml::LoginUIProvider
{
public:
    explicit ScriptedLoginProvider(bml::QuillonViewEventListener* listener) : LoginUIProvider(listener)
    {
        latest() = this;
    }
    ~ScriptedLoginProvider() override
    {
        if (latest() == this)
            latest() = nullptr;
    }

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
    // The view on screen: the last one shown under the connecting overlay (-1 for none).
    static int shown()
    {
        const std::string overlay = "show " + std::to_string(bml::ConnectingToNetwork);
        for (auto call = calls().rbegin(); call != calls().rend(); ++call)
            if (call->rfind("show ", 0) == 0 && *call != overlay)
                return std::stoi(call->substr(5));
        return -1;
    }
    // The login interface the newest live provider shows, as its views talk to it.
    static bml::QuillonViewEventListener* listener() { return latest() != nullptr ? latest()->m_Listener : nullptr; }

    static ScriptedLoginProvider*& latest()
    {
        static ScriptedLoginProvider* provider = nullptr;
        return provider;
    }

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
