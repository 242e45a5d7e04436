#pragma once
// Function mappers: the scene renderer's pipeline routine makes every call through a mapper, and
// runs once per phase with that phase's mapper, so that the same routine first declares every
// resource it uses (phase 0), then allocates them (phase 1), then renders (phase 2, every
// frame). The interface mapper accepts every call without effect; each phase's mapper
// overrides the calls that phase acts on.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cfloat>
#include <cstdint>

class c3DRendererInterface;

// What a texture or view call of the pipeline gives.
struct c3DRendererResourceArgs {
    cString name;
    cString baseName;          // views: the texture rendered into ("null" for none)
    int32_t width = 0;         // the divisor with flag 0x8000
    int32_t height = 0;
    int32_t mipCount = 1;
    int32_t format = 0;
    uint32_t flags = 0;
    uint32_t extraWord = 0;
};

class c3DRendererFunctionMapperInterface : public cObject {
    BRISOLT_CLASS(c3DRendererFunctionMapperInterface, cObject);

public:
    explicit c3DRendererFunctionMapperInterface(c3DRendererInterface* renderer = nullptr);

    virtual void Texture(const c3DRendererResourceArgs&) {}
    virtual void RenderTargetView(const c3DRendererResourceArgs&) {}
    virtual void DepthStencilView(const c3DRendererResourceArgs&) {}

    c3DRendererInterface* Renderer() const;

protected:
    cWPtr m_renderer;
};

// Phase 0: the three declaration calls record declarations.
class c3DRendererFunctionMapperDeclare : public c3DRendererFunctionMapperInterface {
    BRISOLT_CLASS(c3DRendererFunctionMapperDeclare, c3DRendererFunctionMapperInterface);

public:
    using c3DRendererFunctionMapperInterface::c3DRendererFunctionMapperInterface;

    void Texture(const c3DRendererResourceArgs& args) override;
    void RenderTargetView(const c3DRendererResourceArgs& args) override;
    void DepthStencilView(const c3DRendererResourceArgs& args) override;

private:
    void Declare(int32_t kind, const c3DRendererResourceArgs& args);
};

// Phase 1: declared textures become textures, entered in the renderer's name map (a view's base
// texture is allocated first).
class c3DRendererFunctionMapperAllocate : public c3DRendererFunctionMapperInterface {
    BRISOLT_CLASS(c3DRendererFunctionMapperAllocate, c3DRendererFunctionMapperInterface);

public:
    using c3DRendererFunctionMapperInterface::c3DRendererFunctionMapperInterface;

    void Texture(const c3DRendererResourceArgs& args) override;
    void RenderTargetView(const c3DRendererResourceArgs& args) override;
    void DepthStencilView(const c3DRendererResourceArgs& args) override;

    // The screen size that screen-relative declarations divide.
    void SetOutputSize(int32_t width, int32_t height);

private:
    void AllocateTexture(const cString& name);

    int32_t m_outputWidth = 1280;
    int32_t m_outputHeight = 720;
};

// Phase 2: the rendering steps, which find their resources by name.
class c3DRendererFunctionMapperRun : public c3DRendererFunctionMapperInterface {
    BRISOLT_CLASS(c3DRendererFunctionMapperRun, c3DRendererFunctionMapperInterface);

public:
    using c3DRendererFunctionMapperInterface::c3DRendererFunctionMapperInterface;

    // Running minima of the steps.
    uint32_t word = 0;
    float minima[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
};
