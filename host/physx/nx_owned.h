#pragma once
// Lists of objects the stand-in owns, each by unique pointer.

#include <algorithm>
#include <memory>
#include <vector>

// The entry of owned that holds object, or owned.end() when it holds another.
template <typename T>
typename std::vector<std::unique_ptr<T>>::iterator FindOwned(std::vector<std::unique_ptr<T>>& owned, const T& object)
{
    return std::find_if(owned.begin(), owned.end(), [&](const std::unique_ptr<T>& own) { return own.get() == &object; });
}
