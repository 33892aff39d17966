#pragma once
// New random (version 4) UUIDs as 36-character upper-case text. Any thread.

#include "Basalt/source/lang/Object.h"

#include <string>

namespace pf
{
class UUID : public lang::Object
{
public:
    UUID();
    ~UUID() override;
    std::string generateUUID();

    class Impl;

private:
    lang::Ptr<Impl> impl;
};
} // namespace pf
