#pragma once
// The render resources a renderer declares by name (textures, render-target views, depth-stencil
// views) and the map that holds their declarations: 41 buckets of {hash, name, declaration},
// hashed and compared as cStringWPtrHashMap names.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <cstdint>

inline constexpr int32_t kRendererResourceTexture = 2;
inline constexpr int32_t kRendererResourceRenderTargetView = 7;
inline constexpr int32_t kRendererResourceDepthStencilView = 8;
inline constexpr uint32_t kRendererResourceDeclared = 0x3;           // always set
inline constexpr uint32_t kRendererResourceColourTarget = 0x20;
inline constexpr uint32_t kRendererResourceDepthTarget = 0x40;
inline constexpr uint32_t kRendererResourceFromContext = 0x100;       // never created here
inline constexpr uint32_t kRendererResourceScreenRelative = 0x8000;

// "null" names no resource: such names are never looked up.
bool IsNoResourceName(const cString& name);

struct c3DRendererResourceDecl {
    c3DRendererResourceDecl() = default;
    c3DRendererResourceDecl(const c3DRendererResourceDecl& other);
    c3DRendererResourceDecl& operator=(const c3DRendererResourceDecl& other);
    ~c3DRendererResourceDecl();

    // Holds one reference; the previous object is released.
    void SetObject(cObject* object);

    cString name;
    cString baseName;        // a view's texture; "null" for none
    int32_t kind = 0;        // 2 texture, 7 render-target view, 8 depth-stencil view
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipCount = 1;
    int32_t widthDivisor = 1;
    int32_t heightDivisor = 1;
    int32_t format = 0;
    uint32_t flags = 0;
    int32_t index = 0;       // view index; a colour view also writes it into its texture's record
    cObject* object = nullptr;   // counted; made in the allocate phase
};

class c3DRendererResourceMap {
public:
    static constexpr int32_t kBuckets = 41;

    c3DRendererResourceMap();

    // Inserts, or overwrites the declaration of that name field by field.
    void Declare(const c3DRendererResourceDecl& declaration);
    c3DRendererResourceDecl* Find(const cString& name);
    int32_t Count() const { return m_count; }
    void Clear();

private:
    struct cEntry {
        uint32_t hash;
        c3DRendererResourceDecl declaration;
    };

    cArray<cArray<cEntry>> m_buckets;
    int32_t m_count = 0;
};
