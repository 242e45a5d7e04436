#include "engine/render/draw/split_screen_views.h"

#include "engine/core/object/weak_ptr.h"

namespace {

cWPtr gViewports[kRIMaxViews];

}  // namespace

void SetViewViewports(cRIViewport* const viewports[kRIMaxViews])
{
    for (int32_t i = 0; i < kRIMaxViews; ++i)
        gViewports[i] = viewports[i];
}

cRIViewport* ViewViewport(int32_t view)
{
    return view >= 0 && view < kRIMaxViews ? static_cast<cRIViewport*>(gViewports[view].Get()) : nullptr;
}
