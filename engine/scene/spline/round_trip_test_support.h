#pragma once
// Helpers of the reflected-data tests (splines, cameras, race graphs): a save and load through
// both object file forms, and property access by name.

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_checksum.h"
#include "engine/core/reflection/class_record.h"
#include "engine/core/reflection/property.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The two file forms: with a class table, and without one (StreamCompactObjects).
inline constexpr uint32_t kObjectFileForms[] = {0, StreamCompactObjects};

// The root saved in the form.
inline std::vector<uint8_t> SavedBytes(const cObject* root, uint32_t form)
{
    cMemoryStream out;
    EXPECT_TRUE(out.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects | form));
    cObjectSaver saver;
    const bool saved = (form & StreamCompactObjects) != 0 ? saver.SaveBinaryWithoutClassTable(root, out)
                                                          : saver.SaveBinary(root, out);
    EXPECT_TRUE(saved);
    out.Close();
    const cByteArray& bytes = out.GetBytes();
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

// Saves the root in the form and loads it back; the caller owns the result (one reference),
// null when the load failed.
inline cObject* SaveAndLoad(const cObject* root, uint32_t form)
{
    const std::vector<uint8_t> bytes = SavedBytes(root, form);
    cFixMemoryStream in(bytes.data(), bytes.size());
    EXPECT_TRUE(in.Open(StreamRead | StreamNoHeader | StreamBinaryObjects | form));
    cObjectLoader loader;
    cObject* loaded = loader.LoadFromStream(0, in, nullptr);
    EXPECT_FALSE(loader.HasError());
    if (loaded != nullptr) {
        loaded->AddRef();
    }
    return loaded;
}

// Saves and loads the object in both forms: the copy has the object's class and checksum.
inline void ExpectRoundTrip(cObject* original)
{
    const uint32_t checksum = ComputeObjectChecksum(original);
    for (uint32_t form : kObjectFileForms) {
        cObject* copy = SaveAndLoad(original, form);
        ASSERT_NE(copy, nullptr) << original->GetClass()->Name() << " form " << form;
        EXPECT_EQ(copy->GetClass(), original->GetClass());
        EXPECT_EQ(ComputeObjectChecksum(copy), checksum) << original->GetClass()->Name() << " form " << form;
        copy->Release();
    }
}

// Every shortened copy of the root's file, in both forms, loads nothing or reports an error.
inline void ExpectTruncationsFailCleanly(const cObject* root)
{
    for (uint32_t form : kObjectFileForms) {
        const std::vector<uint8_t> whole = SavedBytes(root, form);
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            cFixMemoryStream in(whole.data(), cut);
            ASSERT_TRUE(in.Open(StreamRead | StreamNoHeader | StreamBinaryObjects | form));
            cObjectLoader loader;
            cObject* loaded = loader.LoadFromStream(0, in, nullptr);
            EXPECT_TRUE(loaded == nullptr || loader.HasError()) << "form " << form << ", cut at " << cut;
            if (loaded != nullptr) {
                loaded->AddRef();
                loaded->Release();
            }
        }
    }
}

inline const cProperty* PropertyOf(const cObject& object, const char* name)
{
    const cProperty* property = object.GetClass()->Properties().FindProperty(name);
    EXPECT_NE(property, nullptr) << name;
    return property;
}

// Sets a property through the object model from its text.
inline void SetByText(cObject& object, const char* name, const char16_t* text)
{
    if (const cProperty* property = PropertyOf(object, name)) {
        property->FromString(&object, 0, cStringW(text));
    }
}
