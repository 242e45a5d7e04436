#pragma once

#include <cmath>

// The ceiling of a float.
inline float CeilFloat(float x)
{
    return std::ceil(x);
}
