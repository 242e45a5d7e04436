/*
 * Implements the localization server. Construction fixes the running platform and language, and
 * the first server publishes them. SetData copies each file's variables and texts for that
 * platform into two hash tables and rebuilds the supported-character bitset. Translate splits a
 * display text into runs, looks runs up, expands %name% placeholders, copies tags and line breaks,
 * and then masks units outside the set. Lookups go through FindText and FindVariable, so an entry
 * added earlier shadows later ones with the same key.
 */
#include "engine/core/localization/localization_server.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/application_hooks.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/core/resources/resource_manager.h"

#include <algorithm>
#include <span>

BRISOLT_REGISTER_CLASS(cLocalizationServer);

namespace {

constexpr int32_t kBucketCount = 31;
constexpr int32_t kWorkUnits = 8192;

bool EndsRun(char16_t unit)
{
    return unit == u'\n' || unit == u'\r' || unit == u'|' || unit == u'<';
}

// Appends to the result, doubling its room when it runs out: the string's own growth adds a
// few units at a time, which would make a long translation quadratic.
void AppendToResult(cStringW& out, const char16_t* units, int32_t count)
{
    // Example: length 8190, capacity 8192 and count 10 give needed 8200, so the room becomes 16384
    // rather than 8200.
    const int32_t needed = out.Length() + count;
    if (needed >= out.Capacity()) {
        out.Reserve(std::max(needed, out.Capacity() * 2));
    }
    out.AppendChars(units, count);
}

}  // namespace

void cLocalizationServer::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyStringArray>("LanguageSupport", &cLocalizationServer::LanguageSupport);
    declare.Add<cPropertyMPtrArray>("PlatformObjects", &cLocalizationServer::PlatformObjects);
}

cLocalizationServer::cLocalizationServer()
    : PlatformObjects(cMemoryManager::GetPool(13))
    , m_texts(kBucketCount, cMemoryManager::GetPool(0))
    , m_variables(kBucketCount, cMemoryManager::GetPool(0))
{
    for (const char* code : kLanguageCodes) {
        m_languageCodes.PushBack(cString(code));
    }
    // Platform objects are made from pool 13, of the class SoleLeaf returns when there is one and
    // of cPlatformObject otherwise. Each is named after its platform code.
    const cClassRecord* leaf = cPlatformObject::Class()->SoleLeaf();
    for (const char* code : kPlatformCodes) {
        m_platformCodes.PushBack(cString(code));
        cObject* object = cClassRecord::CreateInstance(leaf != nullptr ? leaf : cPlatformObject::Class(), 13);
        if (object != nullptr) {
            static_cast<cPlatformObject*>(object)->SetName(code);
            PlatformObjects.PushBack(object);
        }
    }
    // Any application language outside 1 to kLanguageCount - 1 becomes 1. So 0 gives 1, while 3
    // stays 3 even when a file has no column for it.
    m_platform = 1;
    m_language = GetApplicationLanguage();
    if (m_language <= 0 || m_language >= kLanguageCount) {
        m_language = 1;
    }
    // The first server stays designated: a package or object file may name this class, and the
    // object it makes must not change the running language and platform, nor clear them.
    if (s_instance == nullptr) {
        s_instance = this;
        g_runningLocale = {m_platform, m_language};
    }
}

cLocalizationServer::~cLocalizationServer()
{
    // Only the designated server clears the designation and resets g_runningLocale. A stray
    // server's end leaves both as they are.
    if (s_instance == this) {
        s_instance = nullptr;
        g_runningLocale = {};
    }
}

cPlatformObject* cLocalizationServer::GetPlatformObject() const
{
    return m_platform >= 0 && m_platform < PlatformObjects.Count() ? PlatformObjects[m_platform] : nullptr;
}

cString cLocalizationServer::InsertCodes(const cString& name, int32_t platform, int32_t language)
{
    return ::InsertCodes(name, platform, language);
}

void cLocalizationServer::SetResource(const cString& path)
{
    cResourceManager* manager = cResourceManager::Instance();
    // Held through a weak pointer. It stays null when no resource manager exists or the path names
    // nothing.
    m_resource = manager != nullptr ? manager->FindResourceByPath(path) : nullptr;
}

void cLocalizationServer::SetData(const cLocalizationData& data)
{
    for (const cLocalizationVariable& variable : data.Variables) {
        // Values are read at the platform index, so platform 1 takes column 0. An empty value
        // becomes the placeholder in AddVariable.
        const bool known = m_platform >= 0 && m_platform <= kLocMaxPlatformColumns;
        AddVariable(variable.key, known ? variable.values[m_platform] : cStringW());
    }
    // Group g holds platform index g + 1. Languages 1 up to the group's count are filled, so with
    // two language columns entries 3 to 5 stay empty and a German lookup yields an empty text.
    const int32_t group = m_platform - 1;
    for (const cLocalizationText& text : data.Texts) {
        cTextEntry entry{text.key.Hash(), text.key, {}};
        if (group >= 0 && group < text.groupCount) {
            const cLocalizationGroup& strings = text.groups[group];
            for (int32_t language = 1; language < kLanguageCount && language <= strings.count; ++language) {
                entry.texts[language] = strings.texts[language - 1];
            }
        }
        // Entries are appended and never replaced. A key loaded earlier keeps winning lookups, and
        // reloading a file only adds shadowed duplicates.
        m_texts.Append(std::move(entry));
    }
    // Unlike the tables, the character set is replaced by each file.
    SetCharacterSet(data.CharacterSet);
}

int32_t cLocalizationServer::AddVariable(const cStringW& key, const cStringW& value)
{
    const int32_t index = m_values.Count();
    m_variables.Append(cVariableEntry{key.Hash(), key, index});
    if (value.IsEmpty()) {
        cStringW placeholder;
        placeholder.Format(u"Uninitialized value: %ls!", cStringW(key).CStr());
        m_values.PushBack(placeholder);
    } else {
        m_values.PushBack(value);
    }
    return index;
}

// The set holds every unit of the characters and the markup and line-break units, which always
// pass; it is sized to the highest of them.
void cLocalizationServer::SetCharacterSet(const cStringW& characters)
{
    m_characterSet = characters;
    // Starting at '>' keeps the markup and line-break units inside the bitset. Example: a set
    // whose highest unit is 'z' (122) gives 122 / 32 + 1 = 4 words, covering units 0 to 127.
    char16_t highest = u'>';
    for (char16_t unit : std::span(characters.Text(), static_cast<std::size_t>(characters.Length()))) {
        highest = std::max(highest, unit);
    }
    m_supported.Clear();
    m_supported.SetCount(highest / 32 + 1);
    auto set = [this](char16_t unit) { m_supported[unit / 32] |= 1u << (unit % 32); };
    for (char16_t unit : std::span(characters.Text(), static_cast<std::size_t>(characters.Length()))) {
        set(unit);
    }
    for (char16_t unit : {u'<', u'>', u'\n', u'\r'}) {
        set(unit);
    }
}

bool cLocalizationServer::IsSupported(char16_t unit) const
{
    const int32_t word = unit / 32;
    // Units past the last word, such as U+FFFF against a four-word set, count as unsupported.
    return word < m_supported.Count() && (m_supported[word] & (1u << (unit % 32))) != 0;
}

bool cLocalizationServer::CanDisplay(const cStringW& text) const
{
    for (char16_t unit : std::span(text.Text(), static_cast<std::size_t>(text.Length()))) {
        if (!IsSupported(unit)) {
            return false;
        }
    }
    return true;
}

const cLocalizationServer::cTextEntry* cLocalizationServer::FindText(const cStringW& key) const
{
    return m_texts.FindFirst(key.Hash(), [&key](const cTextEntry& entry) { return entry.key == key; });
}

const cLocalizationServer::cVariableEntry* cLocalizationServer::FindVariable(const char16_t* key, int32_t length) const
{
    // Hashes the unit range directly, so names inside a text need no temporary string. Keys
    // compare by length and units, so case matters.
    const uint32_t hash = cStringW::HashChars(key, length);
    return m_variables.FindFirst(hash, [key, length](const cVariableEntry& entry) {
        return entry.key.Length() == length && std::equal(key, key + length, entry.key.Text());
    });
}

void cLocalizationServer::GetVariable(const cString& key, cStringW& out) const
{
    cStringW wide;
    key.ToWide(wide);
    if (const cVariableEntry* entry = FindVariable(wide.Text(), wide.Length())) {
        out = m_values[entry->valueIndex];
    }
}

cStringW& cLocalizationServer::Translate(cStringW& out, const char16_t* text) const
{
    out.Clear();
    out.Reserve(kWorkUnits);
    if (text == nullptr) {
        return out;
    }
    const char16_t* cursor = text;
    while (*cursor != 0) {
        // Only a '#' at the start of a run marks it literal. In "s_start\r#s_start" the run after
        // '\r' is copied as s_start.
        const bool literal = *cursor == u'#';
        const char16_t* run = literal ? cursor + 1 : cursor;
        const char16_t* end = run;
        while (*end != 0 && !EndsRun(*end)) {
            ++end;
        }
        // Each pass consumes one run and at most one delimiter, so the loop always advances. An
        // empty run adds nothing.
        TranslateRun(out, run, static_cast<int32_t>(end - run), !literal);
        cursor = end;
        if (*cursor == u'\n' || *cursor == u'\r') {
            AppendToResult(out, cursor++, 1);
        } else if (*cursor == u'|') {
            ++cursor;
        } else if (*cursor == u'<') {
            // A tag is copied with its '>' and is never looked up. Without a '>', it runs to the
            // end of the text.
            const char16_t* tag = cursor;
            while (*cursor != 0 && *cursor != u'>') {
                ++cursor;
            }
            if (*cursor == u'>') {
                ++cursor;
            }
            AppendToResult(out, tag, static_cast<int32_t>(cursor - tag));
        }
    }
    // Masking covers the whole result, so translated texts, variable values and tags are all
    // checked.
    if (!CanDisplay(out)) {
        ReplaceUnsupported(out);
    }
    return out;
}

void cLocalizationServer::ReplaceUnsupported(cStringW& text) const
{
    cStringW shown;
    shown.Reserve(text.Length());
    for (char16_t unit : std::span(text.Text(), static_cast<std::size_t>(text.Length()))) {
        shown.AppendChars(IsSupported(unit) ? &unit : &m_replacement, 1);
    }
    text = shown;
}

// Appends the run's text: its translation when looked up and found, else the run itself.
void cLocalizationServer::TranslateRun(cStringW& out, const char16_t* run, int32_t length, bool lookUp) const
{
    // The run is lower-cased only for the lookup. When no key is found, the run's own units are
    // kept, case included.
    if (length == 0) {
        return;
    }
    cStringW text(run, length);
    if (lookUp) {
        cStringW key = text;
        key.ToLower();
        if (const cTextEntry* entry = FindText(key)) {
            text = entry->texts[m_language];
        }
    }
    ExpandVariables(out, text);
}

void cLocalizationServer::ExpandVariables(cStringW& out, const cStringW& text) const
{
    const char16_t* units = text.Text();
    const int32_t length = text.Length();
    int32_t copied = 0;
    for (int32_t i = 0; i < length; ++i) {
        // A '%' followed by a space, or at the end, is plain text and stays in the pending copy.
        if (units[i] != u'%' || i + 1 >= length || units[i + 1] == u' ') {
            continue;
        }
        AppendToResult(out, units + copied, i - copied);
        const int32_t name = i + 1;
        // The name runs to the next '%' or to the end, so an unclosed "%abc" gives abc without the
        // '%'. Example: in "Press %Button% now" the '%' is at 6 and close is 13. The name is
        // Button, copied becomes 14, and the result is "Press Enter now".
        int32_t close = name;
        while (close < length && units[close] != u'%') {
            ++close;
        }
        if (const cVariableEntry* entry = FindVariable(units + name, close - name)) {
            const cStringW& value = m_values[entry->valueIndex];
            AppendToResult(out, value.Text(), value.Length());
        } else {
            AppendToResult(out, units + name, close - name);
        }
        i = close;
        // Capped at length, so the final append is empty when the closing '%' ends the text.
        copied = std::min(close + 1, length);
    }
    AppendToResult(out, units + copied, length - copied);
}
