#include "engine/render/draw/first_report.h"

#include "engine/render/scene/weak_ptr_set.h"

bool FirstReport(cObject* key)
{
    // Lives to the end of the process; entries of destroyed objects match nothing.
    static auto* reported = new cWeakPtrSet<cObject>();
    if (key == nullptr || reported->Contains(key))
        return false;
    reported->Insert(key);
    return true;
}
