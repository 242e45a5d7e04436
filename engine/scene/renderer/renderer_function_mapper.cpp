/*
 * Keeps the mapper's renderer and writes a frame's inputs into the renderer's named parameters.
 * StoreParameters fills "Scene", "Camera", "Context" and "Viewport", and StoreExtraCameras fills
 * "Camera1" to "Camera3"; code elsewhere reads these back by name, as DrawFullScreenQuad does with
 * "Camera". Both functions do nothing when the mapper has no renderer.
 */
#include "engine/scene/renderer/renderer_function_mapper.h"

#include "engine/scene/renderer/renderer_interface.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRendererFunctionMapperInterface);

c3DRendererFunctionMapperInterface::c3DRendererFunctionMapperInterface(c3DRendererImplCPP* renderer)
    : m_renderer(renderer)
{
}

c3DRendererImplCPP* c3DRendererFunctionMapperInterface::Renderer() const
{
    // The handle holds a general object, and the static_cast relies on it having been given a
    // c3DRendererImplCPP in the constructor.
    return static_cast<c3DRendererImplCPP*>(m_renderer.Get());
}

void c3DRendererFunctionMapperInterface::StoreParameters(cObject* scene, cObject* camera, cObject* context,
                                                         cObject* viewport)
{
    c3DRendererImplCPP* renderer = Renderer();
    if (renderer == nullptr)
        return;
    renderer->SetParameter("Scene", scene);
    renderer->SetParameter("Camera", camera);
    renderer->SetParameter("Context", context);
    renderer->SetParameter("Viewport", viewport);
}

void c3DRendererFunctionMapperInterface::StoreExtraCameras(cObject* camera1, cObject* camera2, cObject* camera3)
{
    c3DRendererImplCPP* renderer = Renderer();
    if (renderer == nullptr)
        return;
    renderer->SetParameter("Camera1", camera1);
    renderer->SetParameter("Camera2", camera2);
    renderer->SetParameter("Camera3", camera3);
}
