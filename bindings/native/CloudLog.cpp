#include "bindings/native/CloudLog.h"

#include "source/talmor/core/Cloud.h"

namespace Swig
{
void SetCloudLogCallback(void (*callback)(const char* line))
{
    bml::Cloud::setLogCallback(callback);
}

} // namespace Swig
