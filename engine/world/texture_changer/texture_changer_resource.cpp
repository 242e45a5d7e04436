/*
 * Registers the skin descriptor resource with its file extension, editor file filters and
 * properties, and reads a descriptor file into an existing resource object through the generic
 * object loader.
 */
#include "engine/world/texture_changer/texture_changer_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/serialization/object_loader.h"

BRISOLT_REGISTER_CLASS(cTextureChangerResource);

namespace {

// The streamed resource flag combined with one further flag bit, applied by the constructor.
constexpr uint32_t kTextureChangerResourceFlags = kResourceStreamed | 0x10000;

}  // namespace

void cTextureChangerResource::DeclareProperties(cClassRecord& record)
{
    // Static, so the class record keeps pointing at live attributes after this function returns.
    static cAttributeString extensions("txtchgdesc", kClassAttrFileExtensions);
    static cAttributeStringList noNames(82);
    record.Attributes().Insert(&extensions);
    record.Attributes().Insert(&noNames);
    record.Attributes().Set(8);
    record.Attributes().Set(9);
    using C = cTextureChangerResource;
    cPropertyDeclaration declare(record.Properties());
    // BaseName must equal an entity template's name for cTextureChangerComponentBase::Start to
    // gather this skin.
    declare.Add<cPropertyString>("BaseName", &C::BaseName).FileFilter("Base Files (*.base)|*.base");
    declare.Add<cPropertyString>("TextureID", &C::TextureID);
    declare.Add<cPropertyString>("PackageName", &C::PackageName).FileFilter("Package Files (*.exp)|*.exp");
    declare.Add<cPropertyString>("DiffuseTextureName", &C::DiffuseTextureName).FileFilter(kSkinTextureFilter);
    declare.Add<cPropertyString>("SpecularTextureName", &C::SpecularTextureName).FileFilter(kSkinTextureFilter);
    declare.Add<cPropertyString>("ReflectionMaskTextureName", &C::ReflectionMaskTextureName)
        .FileFilter(kSkinTextureFilter);
    declare.Add<cPropertyString>("NormalTextureName", &C::NormalTextureName).FileFilter(kSkinTextureFilter);
}

cTextureChangerResource::cTextureChangerResource()
{
    SetFlags(kTextureChangerResourceFlags);
}

bool cTextureChangerResource::Load(cStream& stream)
{
    cObjectLoader loader;
    // The loader must yield this very object as the root. A file whose root is another class, or
    // any loader error, gives false.
    return loader.LoadFromStream(0, stream, this) == this && !loader.HasError();
}
