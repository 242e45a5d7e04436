#pragma once
// The fixture of the font tests: a resource manager holding DejaVu Sans (read from the system's
// fonts-dejavu-core package) as "fonts/dejavusans.ttf", non-font blobs as "fonts/blob.ttf" and
// (too short to be read as any format) "fonts/short.ttf", and a font manager whose descriptions
// the test adds.

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/scene/base/font_manager.h"
#include "engine/scene/resources/font_resource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The font file's bytes, read once per program (every font fixture adds the font); empty when
// the file cannot be read.
inline const std::vector<uint8_t>& DejaVuSansBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(kDejaVuSansPath, std::ios::binary | std::ios::ate);
        if (!in)
            return std::vector<uint8_t>();
        std::vector<uint8_t> read(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(read.size()));
        return in ? read : std::vector<uint8_t>();
    }();
    return bytes;
}

class FontTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    FontTest()
    {
        AddFontFile("fonts/dejavusans.ttf", DejaVuSansBytes());
        AddFontFile("fonts/blob.ttf", std::vector<uint8_t>(256, 0x5a));
        AddFontFile("fonts/short.ttf", std::vector<uint8_t>(64, 0x5a));
        manager = new cFontManager();
        manager->AddRef();
    }
    ~FontTest() override
    {
        manager->Release();
        delete resources;
    }

    void SetUp() override { ASSERT_FALSE(DejaVuSansBytes().empty()) << kDejaVuSansPath << " (fonts-dejavu-core)"; }

    void AddFontFile(const char* name, const std::vector<uint8_t>& bytes)
    {
        auto* file = new cFontResource();
        file->SetName(cString(name));
        file->SetSize(uint32_t(bytes.size()));
        cFixMemoryStream stream(bytes.data(), bytes.size());
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(file->Load(stream));
        resources->AddResource(file);
    }

    // A description of the manager (owned by it).
    cFontDescription& Describe(const char* face, uint32_t size, const char* file = "fonts/DejaVuSans.ttf")
    {
        auto* description = new cFontDescription();
        description->Face = cString(face);
        description->Size = size;
        description->TTFFileName = cString(file);
        manager->FontDescriptions.PushBack(description);
        return *description;
    }

    // A font of DejaVu Sans at the size, with the outline; null when it failed.
    cFont* DejaVu(uint32_t size, uint32_t outline = 0)
    {
        cFontDescription& description = Describe("DejaVuSans", size);
        description.OutlineBorder = outline;
        return manager->CreateFont(description) ? description.Font() : nullptr;
    }

    cGlobalObjectManager globals;
    cResourceManager* resources = new cResourceManager();
    cFontManager* manager = nullptr;
};
