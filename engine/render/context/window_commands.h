#pragma once
// The render commands that windows queue: the clear of the bound target and the resize of a
// context's render target. Their executors run the render platform's operations through
// cRIWindowCommandTarget; until a platform registers one, the commands run and do nothing.

#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

class c3DContextBase;
struct cRIHandleCell;

struct alignas(16) cRIClearRecord {
    uint32_t flags;             // 1 the colour buffer
    float colour[4];            // r, g, b, a
    float depth;
    uint32_t stencil;
};

struct alignas(16) cRISetContextSizeRecord {
    cRIHandleCell* context;     // the context's handle cell
    int32_t width;
    int32_t height;
};

class cRIWindowCommandTarget {
public:
    virtual void Clear(const cRIClearRecord& clear) = 0;
    // The context of that cell takes the new size (nothing for a cell without a twin).
    virtual void SetContextSize(cRIHandleCell* context, int32_t width, int32_t height) = 0;

    static cRIWindowCommandTarget* Current();
    static void SetCurrent(cRIWindowCommandTarget* target);

protected:
    ~cRIWindowCommandTarget() = default;
};

void ExecClear(cRIClearRecord& record);
void ExecSetContextSize(cRISetContextSizeRecord& record);

inline constexpr auto kRIClear = MakeRICommand<cRIClearRecord, ExecClear>("cRC3DToRI::ExecClear");
inline constexpr auto kRISetContextSize =
    MakeRICommand<cRISetContextSizeRecord, ExecSetContextSize>("cRC3DToRI::ExecSetContextSize");

// Queue a clear of the currently bound target; false when nothing was queued.
bool EnqueueClear(cRC3DToRI& queue, uint32_t flags, float r, float g, float b, float a, float depth, uint32_t stencil);
// Queue the resize of the context's render twin.
bool EnqueueSetContextSize(cRC3DToRI& queue, const c3DContextBase& context, int32_t width, int32_t height);
