#pragma once
// c3DRendererInterface: the state of a scene renderer behind the c3DRenderer facade: its layer
// files, split-screen layout and view count, the declared render resources and the names they
// are found under, and the function mapper of the current phase (0 declare, 1 allocate, 2 run).
// c3DRendererImplCPP is the implementation in use.

#include "engine/core/object/object.h"
#include "engine/scene/renderer/renderer_function_mapper.h"
#include "engine/scene/renderer/renderer_resources.h"
#include "engine/scene/renderer/string_wptr_hash_map.h"

#include <cstdint>
#include <vector>

inline constexpr int32_t kRendererPhaseDeclare = 0;
inline constexpr int32_t kRendererPhaseAllocate = 1;
inline constexpr int32_t kRendererPhaseRun = 2;

class c3DRendererInterface : public cObject {
    BRISOLT_CLASS(c3DRendererInterface, cObject);

public:
    c3DRendererInterface();
    ~c3DRendererInterface() override;

    void DeclareResource(const c3DRendererResourceDecl& declaration) { m_resources.Declare(declaration); }
    c3DRendererResourceDecl* FindResource(const cString& name) { return m_resources.Find(name); }
    const c3DRendererResourceMap& Resources() const { return m_resources; }
    cStringWPtrHashMap& Names() { return m_names; }

    // Deletes the current mapper and makes the one of the phase.
    void SetPhase(int32_t phase);
    int32_t Phase() const { return m_phase; }
    c3DRendererFunctionMapperInterface* Mapper() const { return m_mapper; }

    // Also the layout material presets build their split-screen variations for.
    void SetSplitScreenLayout(int32_t layout);
    int32_t SplitScreenLayoutValue() const { return m_splitScreenLayout; }
    int32_t ViewCount() const { return m_viewCount; }
    const std::vector<cString>& LayerFiles() const { return m_layerFiles; }

protected:
    std::vector<cString> m_layerFiles;
    float m_factors[2] = {1.0f, 1.0f};
    int32_t m_splitScreenLayout = 0;
    int32_t m_viewCount = 1;

private:
    cStringWPtrHashMap m_names{31};
    c3DRendererResourceMap m_resources;
    int32_t m_phase = kRendererPhaseRun;
    c3DRendererFunctionMapperInterface* m_mapper = nullptr;   // counted
};

class c3DRendererImplCPP : public c3DRendererInterface {
    BRISOLT_CLASS(c3DRendererImplCPP, c3DRendererInterface);

public:
    // Adds "default.layer", one-view layout with no views, phase 0 with its mapper.
    void Init() override;
};

// The scene renderer's facade over its implementation, which it owns.
class c3DRenderer : public cObject {
    BRISOLT_CLASS(c3DRenderer, cObject);

public:
    c3DRenderer();
    ~c3DRenderer() override;

    c3DRendererInterface* Implementation() const { return m_implementation; }

private:
    c3DRendererImplCPP* m_implementation = nullptr;   // counted
};
