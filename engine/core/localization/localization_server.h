#pragma once
// cLocalizationServer: turns text keys into the texts of the running language and platform.
//
// The running platform (1, "pc") and language (the application's, English when it reports
// none) are fixed at construction and published for resources and packages (g_runningLocale).
// Every loaded localization file adds its tables (SetData); nothing is ever removed.
//
// Texts table and variables table: 31 buckets each, hash h = h * 31 + u over the key's UTF-16
// units; lookups are case-sensitive and the entry inserted first wins. Text entries hold six
// strings by language index (index 0 empty). Variable entries hold an index into the values of
// the running platform.
//
// Translate reads a display text in runs. A line feed or carriage return ends a run and is
// kept; "|" ends a run and is dropped; "<" ends a run and the tag up to its ">" is copied as it
// is. A run starting with "#" is taken literally (without the "#"); any other run is looked up
// in lower case and replaced by its text when found. In the result, %name% becomes the value of
// variable name (the bare name when there is none); a "%" before a space or at the end stays.
// Finally every unit outside the supported characters becomes "*".

#include "engine/core/containers/hash_map.h"
#include "engine/core/localization/localization_data.h"
#include "engine/core/object/platform_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cLocalizationServer : public cStubContent {
    BRISOLT_CLASS(cLocalizationServer, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    cLocalizationServer();
    ~cLocalizationServer() override;

    // The first server made while none was designated; null while none exists.
    static cLocalizationServer* Instance() { return s_instance; }

    cStringW& Translate(cStringW& out, const char16_t* text) const;
    // Out becomes the variable's value when the key (widened byte by byte) names one.
    void GetVariable(const cString& key, cStringW& out) const;
    // True when every unit of the text is a supported character (true for an empty text).
    bool CanDisplay(const cStringW& text) const;
    // Points the server at the resource of the path (lower-cased, "\" turned into "/"); loads
    // nothing.
    void SetResource(const cString& path);
    // Adds a file's variables and texts for the running platform and takes its character set.
    void SetData(const cLocalizationData& data);
    // Appends the value (an empty one reads "Uninitialized value: <key>!") and files the key.
    int32_t AddVariable(const cStringW& key, const cStringW& value);
    // The name with the codes inserted before its extension (engine/core/resources/locale_codes.h).
    static cString InsertCodes(const cString& name, int32_t platform, int32_t language);

    int32_t GetPlatform() const { return m_platform; }
    int32_t GetLanguage() const { return m_language; }
    const cArray<cString>& GetPlatformCodes() const { return m_platformCodes; }
    const cArray<cString>& GetLanguageCodes() const { return m_languageCodes; }
    // The platform object of the running platform.
    cPlatformObject* GetPlatformObject() const;
    cObject* GetResource() const { return m_resource.Get(); }

    cArray<cString> LanguageSupport;                // filled by the stub content file; unread
    cMPtrArray<cPlatformObject> PlatformObjects;    // one per platform code, in index order

private:
    struct cTextEntry {
        uint32_t hash;
        cStringW key;
        cStringW texts[6];      // by language index; 0 empty
    };
    struct cVariableEntry {
        uint32_t hash;
        cStringW key;
        int32_t valueIndex;
    };

    const cTextEntry* FindText(const cStringW& key) const;
    const cVariableEntry* FindVariable(const char16_t* key, int32_t length) const;
    void TranslateRun(cStringW& out, const char16_t* run, int32_t length, bool lookUp) const;
    void ExpandVariables(cStringW& out, const cStringW& text) const;
    void ReplaceUnsupported(cStringW& text) const;
    void SetCharacterSet(const cStringW& characters);
    bool IsSupported(char16_t unit) const;

    static inline cLocalizationServer* s_instance = nullptr;

    int32_t m_platform = 1;
    int32_t m_language = 0;
    cArray<cString> m_platformCodes;
    cArray<cString> m_languageCodes;
    cHashMap<cTextEntry> m_texts;
    cHashMap<cVariableEntry> m_variables;
    cArray<cStringW> m_values;          // variable values of the running platform
    cWPtr m_resource;
    cStringW m_characterSet;
    cArray<uint32_t> m_supported;       // one bit per unit value, 0 .. highest supported unit
    char16_t m_replacement = u'*';
};
