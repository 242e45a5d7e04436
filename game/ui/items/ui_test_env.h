#pragma once
// The fixture of the user interface tests: the font test's resource manager and font manager
// (DejaVu Sans), small interface textures entered as loaded resources, and a saving-icon slot
// standing in for the game object's.

#include "engine/core/io/memory_stream.h"
#include "engine/scene/font/font_test_env.h"
#include "engine/scene/texture/texture_resource.h"
#include "game/ui/saving_icon.h"
#include "tests/support/dds_writer.h"

#include <memory>
#include <string>

class UiSpriteItem;

class UiTest : public FontTest {
protected:
    UiTest() { SetSavingIconSlot(&savingIconSlot); }
    ~UiTest() override { SetSavingIconSlot(nullptr); }

    // A loaded texture resource of that name, width x height pixels.
    cTextureResource* AddTexture(const std::string& name, uint32_t width, uint32_t height)
    {
        cDdsDescription dds;
        dds.width = width;
        dds.height = height;
        const std::vector<uint8_t> bytes = WriteDds(dds, std::vector<uint8_t>(DdsPayloadSize(dds), 0));
        auto* texture = new cTextureResource();
        texture->SetName(cString(name.c_str()));
        cFixMemoryStream stream(bytes.data(), bytes.size());
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(texture->Load(stream));
        resources->AddResource(texture);
        return texture;
    }

    std::shared_ptr<UiSpriteItem> savingIconSlot;
};
