#include "engine/core/object/platform_object.h"

BRISOLT_REGISTER_CLASS(cPlatformObject);

// The GammaValues property (attribute 90 = {0, 2}) and the inheriting Name are declared with
// the property kinds.

cPlatformObject::cPlatformObject() : GammaValues(cMemoryManager::GetPool(5))
{
    static constexpr float kDefaults[] = {0.8f, 0.8666667f, 0.93333334f, 1.0f, 1.0666667f, 1.1333333f, 1.2f};
    GammaValues.Reserve(7);
    for (float value : kDefaults) {
        GammaValues.PushBack(value);
    }
}
