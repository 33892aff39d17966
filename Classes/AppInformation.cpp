#include "Classes/AppInformation.h"

AppInformation& GetAppInformation()
{
    static AppInformation information;
    return information;
}
