#pragma once
// Unordered removal from the game layer's lists: the first matching element is overwritten by
// the last one and the last one is dropped, so the order of the rest is not kept.

#include <algorithm>
#include <utility>
#include <vector>

// Removes the first element for which matches holds; false when none does.
template <typename T, typename Matches>
bool RemoveFirstUnorderedIf(std::vector<T>& list, Matches matches)
{
    const auto found = std::find_if(list.begin(), list.end(), matches);
    if (found == list.end())
        return false;
    if (found != list.end() - 1)
        *found = std::move(list.back());
    list.pop_back();
    return true;
}

template <typename T, typename Value>
bool RemoveFirstUnordered(std::vector<T>& list, const Value& value)
{
    return RemoveFirstUnorderedIf(list, [&](const T& element) { return element == value; });
}

// Removes every element for which remove holds, each freed place taken by the last element.
template <typename T, typename Remove>
void RemoveAllUnorderedIf(std::vector<T>& list, Remove remove)
{
    for (size_t i = 0; i < list.size();) {
        if (!remove(list[i])) {
            ++i;
            continue;
        }
        if (i != list.size() - 1)
            list[i] = std::move(list.back());
        list.pop_back();
    }
}
