#pragma once
// An SDK configuration whose values the test sets, and which can fail like an offline one.

#include "source/talmor/core/Configuration.h"

#include <map>
#include <stdexcept>
#include <string>

class MapConfiguration : public bml::Configuration
{
public:
    MapConfiguration() : bml::Configuration(nullptr) {}
    std::string fetch(const std::string& key) override
    {
        if (failing)
            throw std::runtime_error("offline");
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    std::map<std::string, std::string> values;
    bool failing = false;
};
