#pragma once
// Render-side twins of scenes and viewports, made and changed only by render commands on the
// visualization thread.
//
// cRIScene: the scene's name, the atmosphere twin it is linked to (weak), and the views of the
// latest render request (up to four cameras, each with an optional level-of-detail camera,
// and the mode: bit 1 collect, bit 2 draw), which the scene's render nodes cull against.
// cRIViewport: a viewport rectangle with its depth range.

#include "engine/core/object/named_object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

inline constexpr int32_t kRISceneMaxViews = 4;

enum : uint32_t {
    kRISceneCollect = 1,
    kRISceneDraw = 2,
};

struct cRISceneViews {
    cObject* cameras[kRISceneMaxViews] = {};
    cObject* lodCameras[kRISceneMaxViews] = {};
    int32_t count = 0;
    uint32_t mode = 0;
};

class cRIScene : public cNamedObject {
public:
    void SetAtmosphere(cObject* atmosphere) { m_atmosphere = atmosphere; }
    cObject* Atmosphere() const { return m_atmosphere.Get(); }

    void Render(const cRISceneViews& views) { m_views = views; }
    const cRISceneViews& Views() const { return m_views; }

private:
    cWPtr m_atmosphere;
    cRISceneViews m_views;
};

class cRIViewport : public cObject {
public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};
