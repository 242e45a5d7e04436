#include "engine/scene/renderer/renderer_function_mapper.h"

#include "engine/scene/renderer/renderer_interface.h"
#include "engine/scene/texture/texture_map.h"
#include "engine/scene/texture/three_d_texture.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRendererFunctionMapperInterface);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRendererFunctionMapperDeclare);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRendererFunctionMapperAllocate);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRendererFunctionMapperRun);

namespace {

constexpr uint32_t kDeclaredFlags = 0x3;

int32_t CeilDivide(int32_t size, int32_t divisor)
{
    return divisor > 0 ? (size + divisor - 1) / divisor : size;
}

}  // namespace

c3DRendererFunctionMapperInterface::c3DRendererFunctionMapperInterface(c3DRendererInterface* renderer)
    : m_renderer(renderer)
{
}

c3DRendererInterface* c3DRendererFunctionMapperInterface::Renderer() const
{
    return static_cast<c3DRendererInterface*>(m_renderer.Get());
}

// c3DRendererFunctionMapperDeclare

void c3DRendererFunctionMapperDeclare::Texture(const c3DRendererResourceArgs& args)
{
    Declare(kRendererResourceTexture, args);
}

void c3DRendererFunctionMapperDeclare::RenderTargetView(const c3DRendererResourceArgs& args)
{
    Declare(kRendererResourceRenderTargetView, args);
}

void c3DRendererFunctionMapperDeclare::DepthStencilView(const c3DRendererResourceArgs& args)
{
    Declare(kRendererResourceDepthStencilView, args);
}

void c3DRendererFunctionMapperDeclare::Declare(int32_t kind, const c3DRendererResourceArgs& args)
{
    c3DRendererInterface* renderer = Renderer();
    if (renderer == nullptr)
        return;
    c3DRendererResourceDecl declaration;
    declaration.name = args.name;
    declaration.baseName = args.baseName;
    declaration.kind = kind;
    declaration.width = args.width;
    declaration.height = args.height;
    declaration.mipCount = args.mipCount;
    declaration.format = args.format;
    declaration.flags = args.flags | kDeclaredFlags;
    declaration.extraWord = args.extraWord;
    if ((args.flags & kRendererResourceScreenRelative) != 0) {
        declaration.widthDivisor = args.width;
        declaration.heightDivisor = args.height;
    }
    renderer->DeclareResource(declaration);
    if (kind != kRendererResourceTexture) {
        if (c3DRendererResourceDecl* base = renderer->FindResource(args.baseName))
            base->extraWord = args.extraWord;
    }
}

// c3DRendererFunctionMapperAllocate

void c3DRendererFunctionMapperAllocate::SetOutputSize(int32_t width, int32_t height)
{
    m_outputWidth = width;
    m_outputHeight = height;
}

void c3DRendererFunctionMapperAllocate::Texture(const c3DRendererResourceArgs& args)
{
    AllocateTexture(args.name);
}

void c3DRendererFunctionMapperAllocate::RenderTargetView(const c3DRendererResourceArgs& args)
{
    AllocateTexture(args.baseName);
}

void c3DRendererFunctionMapperAllocate::DepthStencilView(const c3DRendererResourceArgs& args)
{
    AllocateTexture(args.baseName);
}

void c3DRendererFunctionMapperAllocate::AllocateTexture(const cString& name)
{
    c3DRendererInterface* renderer = Renderer();
    c3DRendererResourceDecl* declaration = renderer != nullptr ? renderer->FindResource(name) : nullptr;
    if (declaration == nullptr || declaration->kind != kRendererResourceTexture || declaration->object != nullptr)
        return;
    if ((declaration->flags & kRendererResourceScreenRelative) != 0) {
        declaration->width = CeilDivide(m_outputWidth, declaration->widthDivisor);
        declaration->height = CeilDivide(m_outputHeight, declaration->heightDivisor);
    }
    c3DTextureDesc desc;
    desc.name = declaration->name;
    desc.type = 2;
    desc.width = declaration->width;
    desc.height = declaration->height;
    desc.mipCount = declaration->mipCount;
    desc.widthDivisor = declaration->widthDivisor;
    desc.heightDivisor = declaration->heightDivisor;
    desc.format = declaration->format;
    desc.flags = declaration->flags;
    desc.userWords[0] = declaration->extraWord;
    c3DTexture* texture = FindTexture(declaration->name);
    if (texture != nullptr) {
        texture->Reload(desc);
        texture->AddRef();
    } else {
        texture = new (14) c3DTexture(desc);
        if (texture == nullptr)
            return;
        texture->AddRef();
        texture->SetupProperties(0);
    }
    declaration->SetObject(texture);
    renderer->Names().Set(declaration->name, texture);
    texture->Release();
}
