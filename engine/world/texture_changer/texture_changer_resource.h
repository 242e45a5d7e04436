#pragma once
// cTextureChangerResource: one skin of an entity template (".txtchgdesc"). Its file is an object
// file, binary or text, whose root is the descriptor itself: the template it is for (BaseName),
// the texture id it is known by ("skin1" for a car's skin 1), the package it needs while in use
// and the textures that replace the model's "Diffuse", "SpecularController",
// "ReflectionController" and "Normal" textures (empty: that one stays).

#include "engine/core/resources/resource.h"
#include "engine/core/text/string.h"

// The editor's file filter of the skin texture names.
inline constexpr const char* kSkinTextureFilter = "Texture Files (*.dds)|*.dds";

class cTextureChangerResource : public cFileResource {
    BRISOLT_CLASS(cTextureChangerResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    cTextureChangerResource();

    // Reads the descriptor's values into this resource; false (values as read so far) when the
    // object file is damaged or holds another class.
    bool Load(cStream& stream) override;

    cString BaseName;
    cString TextureID;
    cString PackageName;
    cString DiffuseTextureName;
    cString SpecularTextureName;
    cString ReflectionMaskTextureName;
    cString NormalTextureName;
};
