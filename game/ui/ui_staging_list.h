#pragma once
// UiStagingList: the objects a Lua builder class makes for its page scripts, in creation order.
// The scripts hold them as pointer handles (script_handles.h), which stay valid while the list
// lives; the list takes them out of the handle registry when it dies, so a handle kept past
// that is refused.

#include "game/ui/script_handles.h"

#include <memory>
#include <vector>

template <class T>
class UiStagingList {
public:
    UiStagingList() = default;
    UiStagingList(const UiStagingList&) = delete;
    UiStagingList& operator=(const UiStagingList&) = delete;
    ~UiStagingList()
    {
        for (const std::unique_ptr<T>& object : m_objects)
            ForgetScriptPointer(object.get());
    }

    template <class U>
    U& Append(std::unique_ptr<U> object)
    {
        U& added = *object;
        m_objects.push_back(std::move(object));
        return added;
    }
    // The last object made; null before the first.
    T* Last() const { return m_objects.empty() ? nullptr : m_objects.back().get(); }
    const std::vector<std::unique_ptr<T>>& Objects() const { return m_objects; }

private:
    std::vector<std::unique_ptr<T>> m_objects;
};
