#pragma once
// File and stream failures.

#include "Basalt/source/lang/Exception.h"

namespace io
{
class IOException : public lang::Exception
{
public:
    explicit IOException(const lang::Format& format) : lang::Exception(format) {}
};
} // namespace io
