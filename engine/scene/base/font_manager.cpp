/*
 * Declares the reflected properties of the descriptions and the manager, builds one font per
 * description, fills its cache with a range of codes, and hands out glyph cells in the shared
 * atlas. A description holds a counted reference to its font through SetFont. The atlas is made by
 * the first AllocateGlyphCell. Each cell returned with texels is to be followed by
 * FinishGlyphCell.
 */
#include "engine/scene/base/font_manager.h"

#include "engine/core/app/stub.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_color.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"

BRISOLT_REGISTER_CLASS(cFontDescription);
BRISOLT_REGISTER_CLASS(cFontColorDescription);
BRISOLT_REGISTER_CLASS(cFontManager);

namespace {

constexpr int kAtlasPool = 5;

// Generates first <= code < last into the font's cache; a failed code is skipped.
void GenerateRange(cFont& font, uint32_t first, uint32_t last, bool (*quitRequested)())
{
    cFontGenerator* generator = font.Generator();
    // First 32 and last 127 try codes 32 to 126, which is 95 codes; first equal to last tries
    // none. A quit request stops the loop between codes.
    for (uint32_t code = first; code < last; ++code) {
        if (quitRequested()) {
            return;
        }
        cGlyph glyph;
        if (generator->GenerateGlyph(code, glyph)) {
            font.InsertGlyph(code, glyph);
        }
    }
}

bool StubQuitRequested()
{
    const cStub* stub = cStub::Instance();
    // With no stub instance, no quit is counted as requested.
    return stub != nullptr && stub->IsQuitRequested();
}

}  // namespace

void cFontDescription::DeclareProperties(cClassRecord& record)
{
    using C = cFontDescription;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("Face", &C::Face);
    declare.Add<cPropertyU32>("Size", &C::Size);
    declare.Add<cPropertyU32>("OutlineBorder", &C::OutlineBorder);
    declare.Add<cPropertyString>("TTFFileName", &C::TTFFileName);
    declare.Add<cPropertyU32>("FirstChar", &C::FirstChar);
    declare.Add<cPropertyU32>("LastChar", &C::LastChar);
    declare.Add<cPropertyU32>("ManualFirstChar", &C::ManualFirstChar);
    declare.Add<cPropertyU32>("ManualLastChar", &C::ManualLastChar);
    declare.Add<cPropertyBool>("EditorOnly", &C::EditorOnly);
}

cFontDescription::~cFontDescription()
{
    SetFont(nullptr);
}

void cFontDescription::SetFont(cFont* font)
{
    // The new font is referenced before the old one is released, so setting the font already held
    // never lets its count reach zero in between.
    if (font != nullptr) {
        font->AddRef();
    }
    if (m_font != nullptr) {
        m_font->Release();
    }
    m_font = font;
}

void cFontColorDescription::DeclareProperties(cClassRecord& record)
{
    using C = cFontColorDescription;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyStringW>("ColorName", &C::ColorName);
    declare.Add<cPropertyColor>("Color", &C::Color);
}

void cFontManager::DeclareProperties(cClassRecord& record)
{
    using C = cFontManager;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("FontDescriptions", &C::FontDescriptions).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMPtrArray>("FontColorDescriptions", &C::FontColorDescriptions).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyBool>("FastAtlasMode", &C::FastAtlasMode);
}

cFontManager::cFontManager()
    : m_generatorClass(cClassRegistry::Global().FindClass("cFTFontGenerator")),
      m_atlasClass(cClassRegistry::Global().FindClass("cFontAtlasTexture"))
{
    s_instance = this;
}

cFontManager::~cFontManager()
{
    if (m_atlas != nullptr) {
        m_atlas->Release();
    }
    for (int32_t i = 0; i < FontDescriptions.Count(); ++i) {
        if (cFontDescription* description = FontDescriptions[i]) {
            description->SetFont(nullptr);
        }
    }
    // The static pointer is cleared only if it still names this manager, since each construction
    // overwrites it.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void cFontManager::Init()
{
    cObject::Init();
    for (int32_t i = 0; i < FontDescriptions.Count(); ++i) {
        cFontDescription* description = FontDescriptions[i];
        // EditorOnly descriptions keep a null font.
        if (description != nullptr && !description->EditorOnly) {
            CreateFont(*description);
        }
    }
    m_atlasSize = kGlyphAtlasSize;
}

bool cFontManager::CreateFont(cFontDescription& description)
{
    auto* font = new (0) cFont(m_generatorClass);
    if (font == nullptr) {
        description.SetFont(nullptr);
        return false;
    }
    // The description holds the font before set-up, and a failed set-up drops it again, so a
    // failed description has no font.
    description.SetFont(font);
    if (font->Setup(description) != 0) {
        description.SetFont(nullptr);
        return false;
    }
    GenerateRange(*font, description.FirstChar, description.LastChar, StubQuitRequested);
    return true;
}

void cFontManager::GenerateManualGlyphs(cFontDescription& description)
{
    if (cFont* font = description.Font()) {
        GenerateRange(*font, description.ManualFirstChar, description.ManualLastChar, StubQuitRequested);
    }
}

cFont* cFontManager::FindFont(const cString& name) const
{
    for (int32_t i = 0; i < FontDescriptions.Count(); ++i) {
        const cFontDescription* description = FontDescriptions[i];
        if (description == nullptr) {
            continue;
        }
        cString formed;
        // Face "Serif" with size 12 forms "Serif_12".
        formed.Format("%s_%d", description->Face.CStr(), int(description->Size));
        if (formed == name) {
            return description->Font();
        }
    }
    return nullptr;
}

bool cFontManager::CreateAtlas()
{
    if (m_atlas != nullptr) {
        m_atlas->Release();
        m_atlas = nullptr;
    }
    m_atlasSize = kGlyphAtlasSize;
    // The class found by name must derive from cGlyphAtlasTexture before its instance is cast to
    // it.
    if (m_atlasClass == nullptr || !cClassRecord::IsA(cGlyphAtlasTexture::Class(), m_atlasClass)) {
        return false;
    }
    cObject* made = cClassRecord::CreateInstance(m_atlasClass, kAtlasPool);
    if (made == nullptr) {
        return false;
    }
    m_atlas = static_cast<cGlyphAtlasTexture*>(made);
    m_atlas->AddRef();
    // A texture that fails to create is released, and the manager stays without an atlas.
    if (!m_atlas->Create()) {
        m_atlas->Release();
        m_atlas = nullptr;
        return false;
    }
    m_currentChannel = 0;
    // A new atlas starts with every packer channel empty and the search at channel 0.
    for (int32_t channel = 0; channel < kGlyphAtlasChannels; ++channel) {
        m_packer.EmptyChannel(channel);
    }
    return true;
}

void cFontManager::ResetAtlas()
{
    // Called only from AllocateGlyphCell, after an atlas exists.
    m_packer.EmptyChannel(0);
    m_atlas->ClearChannel0();
    for (int32_t i = 0; i < FontDescriptions.Count(); ++i) {
        const cFontDescription* description = FontDescriptions[i];
        if (description != nullptr && description->Font() != nullptr) {
            description->Font()->RemoveGlyphsOfChannel(0);
        }
    }
    m_currentChannel = 0;
}

cGlyphCell cFontManager::AllocateGlyphCell(uint32_t width, uint32_t height)
{
    // An oversize cell, or a missing atlas that cannot be made, returns an empty cell without
    // setting the writing flag.
    if (!cGlyphAtlasPacker::Fits(width, height) || (m_atlas == nullptr && !CreateAtlas())) {
        return {};
    }
    m_writingAtlas = true;
    // A cell that fits the atlas always fits an emptied channel 0: one reset is enough.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Channels below the current one are not searched, so the current channel only moves up
        // until a reset sets it back to 0. For example, with the current channel at 2 and channels
        // 2 and 3 full, the reset empties channel 0 and the second pass tries 0, 1, 2 and 3.
        for (int32_t channel = m_currentChannel; channel < kGlyphAtlasChannels; ++channel) {
            uint32_t x = 0, y = 0;
            if (m_packer.Place(channel, width, height, FastAtlasMode, x, y)) {
                m_currentChannel = uint8_t(channel);
                cGlyphCell cell = m_atlas->LockCell({int32_t(x), int32_t(y), int32_t(width), int32_t(height)}, channel);
                // A cell with no texels has nothing to finish, so the flag is cleared here.
                if (cell.texels == nullptr) {
                    m_writingAtlas = false;
                }
                return cell;
            }
        }
        // The reset drops channel 0's glyphs from every font cache, so glyph pointers obtained
        // earlier no longer refer to cached glyphs.
        ResetAtlas();
    }
    m_writingAtlas = false;
    return {};
}

void cFontManager::FinishGlyphCell()
{
    m_writingAtlas = false;
    if (m_atlas != nullptr) {
        m_atlas->UnlockCell();
    }
}
