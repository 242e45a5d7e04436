/*
 * Implements the base generator's stubs, which fail every glyph and every set-up, and the font
 * that owns a generator created from a class record. The font sets the generator up and caches the
 * glyphs it makes in a hash map keyed by character code. GetGlyph consults the cache first and
 * asks the generator only on a miss. The users list holds each text once.
 */
#include "engine/scene/base/font.h"

#include "engine/core/reflection/class_record.h"
#include "engine/scene/base/font_manager.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cFontGenerator);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cFont);

namespace {

constexpr int kGeneratorPool = 5;
constexpr int32_t kSetupFailed = 6;

}  // namespace

bool cFontGenerator::GenerateGlyph(uint32_t, cGlyph&)
{
    return false;
}

int32_t cFontGenerator::Setup(const cFontDescription&)
{
    return kSetupFailed;
}

void cFontGenerator::Release() {}

cFont::cFont(const cClassRecord* generatorClass) : m_cache(kCacheBuckets, cMemoryManager::GetPool(0))
{
    // Only a class deriving from cFontGenerator is instantiated; otherwise the font has no
    // generator and Setup returns 6.
    if (generatorClass != nullptr && cClassRecord::IsA(cFontGenerator::Class(), generatorClass)) {
        if (cObject* made = cClassRecord::CreateInstance(generatorClass, kGeneratorPool)) {
            m_generator = static_cast<cFontGenerator*>(made);
            m_generator->AddRef();
        }
    }
}

cFont::~cFont()
{
    if (m_generator != nullptr) {
        // The generator's own Release closes its face; the reference goes through cObject's.
        static_cast<cObject*>(m_generator)->Release();
    }
}

int32_t cFont::Setup(const cFontDescription& description)
{
    // The face name is recorded even when set-up fails; on success the generator's metrics replace
    // the whole record, face name included.
    m_metrics.faceName = description.Face;
    m_status = m_generator != nullptr ? m_generator->Setup(description) : kSetupFailed;
    if (m_status == 0) {
        m_metrics = m_generator->Metrics();
        m_hasOutline = description.OutlineBorder > 0;
    }
    return m_status;
}

const cGlyph* cFont::FindGlyph(uint32_t code)
{
    // For example, code 300 falls in bucket 300 mod 251 = 49.
    return m_cache.Find(code);
}

const cGlyph* cFont::InsertGlyph(uint32_t code, const cGlyph& glyph)
{
    return m_cache.Insert(code, glyph);
}

const cGlyph* cFont::GetGlyph(uint32_t code)
{
    if (const cGlyph* cached = FindGlyph(code)) {
        return cached;
    }
    cGlyph glyph;
    if (m_generator == nullptr || !m_generator->GenerateGlyph(code, glyph)) {
        return nullptr;
    }
    return InsertGlyph(code, glyph);
}

void cFont::RemoveGlyphsOfChannel(uint8_t channel)
{
    // Entries are removed through the walking iterator rather than through the map.
    for (cHashMapIterator<cIntHashEntry<cGlyph, uint32_t>> walk(m_cache); walk.Next();) {
        if (walk.Current().value.channel == channel) {
            walk.RemoveCurrent();
        }
    }
}

void cFont::AddUser(cObject* text)
{
    for (const cWPtr& user : m_users) {
        if (user == text) {
            return;
        }
    }
    m_users.EmplaceBack(text);
}

void cFont::RemoveUser(cObject* text)
{
    for (int32_t i = 0; i < m_users.Count(); ++i) {
        if (m_users[i] == text) {
            // The last user is moved into the gap, so removal takes constant time but the list's
            // order is not kept.
            m_users[i] = m_users.Back();
            m_users.PopBack();
            return;
        }
    }
}
