#pragma once
// An SDK configuration whose values the test sets, and which can fail like an offline one.

#include "source/talmor/core/Configuration.h"

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>

class MapConfiguration : public bml::Configuration
{
public:
    MapConfiguration() : bml::Configuration(nullptr) {}
    std::string fetch(const std::string& key) override
    {
        ++fetches;
        if (failing)
            throw std::runtime_error("offline");
        return get(key);
    }
    // What a load brought: nothing while offline.
    std::string get(const std::string& key) const override
    {
        auto it = values.find(key);
        return failing || it == values.end() ? std::string() : it->second;
    }
    std::map<std::string, std::string> values;
    bool failing = false;
    std::atomic<int> fetches{0}; // calls that may load (and block)
};
