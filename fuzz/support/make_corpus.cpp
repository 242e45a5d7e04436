// Writes the seed corpora below a folder (fuzz/corpus when run from the repository root):
// object files, packages and codec streams written by the engine's own savers and writers,
// and small hand-made inputs assembled from the formats' layouts.
//
//     fuzz_make_corpus [folder]

#include "engine/core/io/memory_stream.h"
#include "engine/core/localization/localization_resource.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/sound/sample_descriptor_resource.h"
#include "engine/sound/sound_bank_resource.h"
#include "engine/sound/sound_sample_resource.h"
#include "engine/sound/voice_over_actor_resource.h"
#include "fuzz/support/fuzz_classes.h"
#include "fuzz/support/fuzz_support.h"
#include "host/fmod/fmod_test_files.h"
#include "tests/support/fixture_bytes.h"

#include <lz4.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::filesystem::path g_root = "fuzz/corpus";

// Each seed lands at root/target/name. create_directories makes any missing folders and does
// nothing when they exist, and ofstream truncates an existing file of that name, so a rerun
// replaces seeds rather than appending to them.
void Write(const char* target, const std::string& name, const Bytes& bytes)
{
    const std::filesystem::path folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The prefix goes ahead of the text's characters. For example, WriteText("lua_source", "table",
// text, {0x00}) writes one 0x00 byte and then the source. With no prefix the file is the text
// alone, as for the command_line and text_conversions seeds.
void WriteText(const char* target, const std::string& name, const std::string& text, const Bytes& prefix = {})
{
    Bytes bytes(prefix);
    bytes.insert(bytes.end(), text.begin(), text.end());
    Write(target, name, bytes);
}

// Puts one byte ahead of the payload: Prefixed(0x08, {A, B}) gives {0x08, A, B}. Most targets'
// seeds are built this way, so the same payload can be paired with different leading bytes.
Bytes Prefixed(uint8_t first, const Bytes& rest)
{
    Bytes bytes{first};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Copies exactly GetLength bytes from the stream's byte array, so the vector holds what was
// written and nothing beyond it.
Bytes Contents(const cMemoryStream& stream)
{
    const cByteArray& bytes = stream.GetBytes();
    return Bytes(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

// The bytes a stream opened with `flags` holds after `write` ran on it.
template <typename WriteFn>
Bytes Written(uint32_t flags, WriteFn write)
{
    // StreamWrite is always set and the caller's flags are added to it. Contents is read only
    // after Close, so the captured bytes are whatever the stream holds once closed.
    cMemoryStream stream;
    stream.Open(StreamWrite | flags);
    write(stream);
    stream.Close();
    return Contents(stream);
}

// StreamNoHeader and StreamBinaryObjects are always set, and the caller's flags are added to them.
// compact picks SaveBinaryWithoutClassTable, and the callers pass it only together with
// StreamCompactObjects.
Bytes Saved(const cObject* root, uint32_t flags, bool compact = false)
{
    return Written(StreamNoHeader | StreamBinaryObjects | flags, [&](cStream& stream) {
        cObjectSaver saver;
        if (compact) {
            saver.SaveBinaryWithoutClassTable(root, stream);
        } else {
            saver.SaveBinary(root, stream);
        }
    });
}

template <typename T>
T* Make()
{
    // The instance gets one reference from AddRef here, which each seed function gives back with
    // Release after writing.
    auto* object = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
    object->AddRef();
    return object;
}

cFuzzPart* Part(float weight, const char* name)
{
    // Unlike Make, no reference is added here; the part is handed straight to a field or array of
    // a record.
    auto* part = static_cast<cFuzzPart*>(cClassRecord::CreateInstance(cFuzzPart::Class(), 0));
    part->weight = weight;
    part->name = cString(name);
    return part;
}

// A record with every kind given a value, parts owned, shared and weakly referenced.
cFuzzRecord* FullRecord(const cClassRecord* cls)
{
    // Taking the class record lets the same filling produce both cFuzzRecord and
    // cFuzzDerivedRecord; the static_cast needs cls to be cFuzzRecord or a class derived from it.
    auto* record = static_cast<cFuzzRecord*>(cClassRecord::CreateInstance(cls, 0));
    record->AddRef();
    record->id = 7;
    record->s32 = -12;
    record->i3 = {1, 2, 3};
    record->flag = true;
    record->u8 = 200;
    record->u64 = 0x123456789ABCDEFull;
    record->s64 = -5;
    record->exportType = 1;
    record->weight = 2.5f;
    record->f3 = {1.0f, -2.0f, 3.5f};
    record->name = cString("wheel");
    // The wide text carries non-ASCII characters, so units above 0x7F reach the saver's
    // wide-string writing.
    record->text = cStringW(u"Zarnith \u00e9t\u00e9");
    record->title = cStringW(u"title");
    record->names.PushBack(cString("a"));
    record->names.PushBack(cString("b"));
    record->texts.PushBack(cStringW(u"x"));
    record->u32s.PushBack(1);
    // 0xFFFFFFFF is the largest 32-bit value, so the array holds both a small value and the
    // maximum.
    record->u32s.PushBack(0xFFFFFFFF);
    record->s32s.PushBack(-1);
    record->floats.PushBack(0.25f);
    record->float3s.PushBack(float3{1.0f, 2.0f, 3.0f});
    record->kind = cFuzzPart::Class();
    record->kinds.PushBack(cFuzzRecord::Class());
    record->member.weight = 9.0f;
    record->owned = Part(1.0f, "owned");
    record->owned->MarkMemberOwned();
    cFuzzPart* shared = Part(2.0f, "shared");
    // shared gets its own reference and is stored both in shared and in sharedParts, so the saver
    // meets the same object through two different fields.
    shared->AddRef();
    record->shared = shared;
    record->sharedParts.PushBack(shared);
    record->parts.PushBack(Part(3.0f, "part"));
    // weak names the same object that owned holds, so one object is reached both as owned and as
    // weakly referenced.
    record->weak = record->owned;
    // A reference from one part to another, not from the record, so the saved graph has a link one
    // level down.
    record->owned->link = shared;
    // A cFuzzHeldPart is put into the cFuzzPart-typed parts array, so the array mixes a subclass
    // with its base; the cast assumes cFuzzHeldPart derives from cFuzzPart.
    auto* held = static_cast<cFuzzPart*>(cClassRecord::CreateInstance(cFuzzHeldPart::Class(), 0));
    record->parts.PushBack(held);
    return record;
}

void ObjectBinarySeeds()
{
    cFuzzRecord* full = FullRecord(cFuzzRecord::Class());
    cFuzzRecord* derived = FullRecord(cFuzzDerivedRecord::Class());
    cFuzzRecord* empty = Make<cFuzzRecord>();
    cFuzzPart* part = Make<cFuzzPart>();
    // Only full gets an owned child record; derived is saved without one, which makes the two
    // seeds differ beyond their class.
    full->child = static_cast<cFuzzRecord*>(cClassRecord::CreateInstance(cFuzzRecord::Class(), 0));
    full->child->MarkMemberOwned();

    // full, full_unsized and full_into_target carry identical saved bytes and differ only in their
    // leading byte (0x00, 0x08, 0x04).
    Write("object_binary", "full", Prefixed(0x00, Saved(full, 0)));
    Write("object_binary", "full_unsized", Prefixed(0x08, Saved(full, 0)));
    Write("object_binary", "full_into_target", Prefixed(0x04, Saved(full, 0)));
    // The compact seeds pair StreamCompactObjects with saving without a class table, matching how
    // Saved's compact argument is used.
    Write("object_binary", "full_compact", Prefixed(0x01, Saved(full, StreamCompactObjects, true)));
    Write("object_binary", "full_no_root_header", Prefixed(0x06, Saved(full, StreamNoRootHeader)));
    Write("object_binary", "derived", Prefixed(0x00, Saved(derived, 0)));
    Write("object_binary", "derived_into_target", Prefixed(0x14, Saved(derived, 0)));
    Write("object_binary", "empty", Prefixed(0x00, Saved(empty, 0)));
    Write("object_binary", "empty_compact_unsized", Prefixed(0x09, Saved(empty, StreamCompactObjects, true)));
    Write("object_binary", "part", Prefixed(0x00, Saved(part, 0)));

    // Hand-made: kinds SPtr 1, Float 2; cFuzzPart 10 with Weight and Next. A part whose Next is its
    // own number, and one whose Next is an owner's, each cut short before its Weight ends: the
    // inputs of the failed-load cycle fault.
    FixtureBytes table;
    // Following the comment above: kind names, each followed by its 16-bit number and closed by a
    // zero word; then cFuzzPart with number 10 and its property names with their kinds, closed by
    // zero words.
    table.String8("SPtr").U16(1).String8("Float").U16(2).U32(0);
    table.String8("cFuzzPart").U16(10).String8("Next").U16(1).String8("Weight").U16(2).U32(0).U32(0);
    // Each variant starts from its own copy of the table, so appending to self, owner or whole
    // leaves the others unchanged.
    FixtureBytes self = table;
    // Ends with a two-byte value where whole writes four-byte values, so the input runs out inside
    // the last field.
    self.U32(1).U16(10).U8(1).U32(1).U16(0x3F80);
    Write("object_binary", "cycle_self_cut", Prefixed(0x00, self.Bytes()));
    FixtureBytes owner = table;
    owner.U32(1).U16(10).U8(2).U32(2).U16(10).U8(1).U32(1).U32(0x3F800000).U16(0x3F80);
    Write("object_binary", "cycle_owner_cut", Prefixed(0x00, owner.Bytes()));
    FixtureBytes whole = table;
    // Same opening as owner, but with a 0 byte where owner has 1 and full four-byte values, so
    // nothing is cut short: the uncut counterpart of cycle_owner_cut.
    whole.U32(1).U16(10).U8(2).U32(2).U16(10).U8(0).U32(0x3F800000).U32(0x40000000);
    Write("object_binary", "nested_shared", Prefixed(0x00, whole.Bytes()));
    // Only the leading byte, with no payload at all.
    Write("object_binary", "nothing", Bytes{0x00});

    for (cObject* root : {static_cast<cObject*>(full), static_cast<cObject*>(derived), static_cast<cObject*>(empty),
                          static_cast<cObject*>(part)}) {
        // ReleaseGraph runs before the root's own Release, dropping the reference taken by Make or
        // FullRecord last.
        ReleaseGraph(root);
        root->Release();
    }
}

const char* const kXmlDesc = R"(<file><desc>
  <properties><U32 v="1"/><Float v="2"/><String v="3"/><StringW v="4"/><MPtr v="5"/><SPtr v="6"/>
    <WPtr v="7"/><MPtrArray v="8"/><SPtrArray v="9"/><MObj v="10"/><Float3Array v="11"/>
    <AABox v="12"/><Mat4x3 v="13"/><Class v="14"/><StringWArray v="15"/><SplineArrayFloat v="16"/>
    <Int v="17"/><Color v="18"/><Bool v="19"/></properties>
  <classes>
    <cFuzzPart><Weight v="2"/><Name v="3"/><Next v="6"/><Link v="7"/></cFuzzPart>
    <cFuzzHeldPart><Weight v="2"/></cFuzzHeldPart>
    <cFuzzRecord><Id v="1"/><Weight v="2"/><Name v="3"/><Text v="4"/><Title v="4"/><Owned v="5"/>
      <Shared v="6"/><Weak v="7"/><Parts v="8"/><Extras v="8"/><SharedParts v="9"/><Member v="10"/>
      <Float3s v="11"/><Bounds v="12"/><Transform v="13"/><Kind v="14"/><Texts v="15"/>
      <SplineFloat v="16"/><S32 v="17"/><Color v="18"/><Flag v="19"/><Child v="5"/></cFuzzRecord>
    <cFuzzDerivedRecord><Id v="1"/><Weight v="2"/></cFuzzDerivedRecord>
  </classes></desc>
)";

void ObjectXmlSeeds()
{
    // Objects are numbered by v: the owned part is 2 and the shared part 3. Weak v="2", <r v="3"/>
    // and the child's Shared v="3" refer back to them by number. &amp; and &#233; exercise entity
    // decoding.
    const std::string record = std::string(kXmlDesc) + R"(
  <cFuzzRecord v="1" _Id="5">
    <Weight v="2.5"/><Name v="wheel &amp; axle"/><Text v="caf&#233;"/><Title v="title"/>
    <Owned><cFuzzPart v="2"><Weight v="1"/><Name v="owned"/><Link v="3"/></cFuzzPart></Owned>
    <Shared><cFuzzPart v="3"><Weight v="2"/></cFuzzPart></Shared>
    <Weak v="2"/>
    <Parts v="2"><cFuzzPart><Weight v="3"/></cFuzzPart><cFuzzHeldPart><Weight v="4"/></cFuzzHeldPart></Parts>
    <Extras v="2"><cFuzzPart><Weight v="5"/></cFuzzPart></Extras>
    <SharedParts v="2"><r v="3"/><cFuzzPart v="4"><Next v="3"/></cFuzzPart></SharedParts>
    <Member><cFuzzPart><Weight v="9"/></cFuzzPart></Member>
    <Float3s v="2"><e v="1, 2, 3"/><e v="4, 5, 6"/></Float3s>
    <Bounds v="2"><e v="-1, -2, -3"/><e v="1, 2, 3"/></Bounds>
    <Transform v="4"><e v="1, 0, 0"/><e v="0, 1, 0"/><e v="0, 0, 1"/><e v="5, 6, 7"/></Transform>
    <Kind v="cFuzzPart"/><Texts v="1"><e v="hello"/></Texts>
    <SplineFloat v="1"><e v="0, 1, 0, 0"/></SplineFloat>
    <S32 v="-12"/><Color v="1, 0.5, 0, 1"/><Flag v="true"/>
    <Child><cFuzzRecord v="5"><Weight v="1"/><Shared v="3"/></cFuzzRecord></Child>
  </cFuzzRecord></file>
)";
    // The same document is written under leading bytes 0x00 and 0x01.
    WriteText("object_xml", "record", record, {0x00});
    WriteText("object_xml", "record_into_target", record, {0x01});
    WriteText("object_xml", "derived_into_target",
              std::string(kXmlDesc) + R"(<cFuzzDerivedRecord _Id="2"><Weight v="3"/></cFuzzDerivedRecord></file>)",
              {0x03});
    WriteText("object_xml", "two_roots",
              std::string(kXmlDesc) + R"(<cFuzzPart v="1"/><cFuzzPart v="2"><Next v="1"/></cFuzzPart></file>)", {0x00});
    // Has no desc block, so the reader has no kind or property numbers to go by.
    WriteText("object_xml", "no_desc", R"(<file><cFuzzPart><Weight v="1"/></cFuzzPart></file>)", {0x00});
    WriteText("object_xml", "cycle_self_cut", std::string(kXmlDesc) + R"(<cFuzzPart v="1"><Next v="1"/>)", {0x00});
    WriteText("object_xml", "cycle_owner_cut",
              std::string(kXmlDesc) + R"(<cFuzzRecord v="1"><Shared><cFuzzPart v="2"><Next v="2"/></cFuzzPart></Shared>)",
              {0x00});
    // A DOCTYPE with an internal entity, used in the body as &e;.
    WriteText("object_xml", "entities", R"(<?xml version="1.0"?><!DOCTYPE a [<!ENTITY e "x">]><a>&e;</a>)", {0x00});
}

// Little pieces of the stream layout: an operation byte, then its values.
void StreamPrimitiveSeeds()
{
    // Following the comment above: op 5 takes a count of 3 and then three 16-bit values, and op 6
    // takes a count of 2 and then two 32-bit values. The same step bytes go out under leading
    // bytes 0x00 and 0x01.
    FixtureBytes steps;
    steps.U8(0).U16(0x1234).U8(1).U32(0xDEADBEEF).U8(2).U64(1).U8(3).String8("name");
    steps.U8(4).StringUtf32({0x48, 0x1F600}).U8(5).U16(3).U16(1).U16(2).U16(3);
    steps.U8(6).U16(2).U32(1).U32(2).U8(7).U16(4).U32(0).U8(8).U32(1000).U8(4).U8(9).U8(10).U16(8).U64(0);
    Write("stream_primitives", "every_step", Prefixed(0x00, steps.Bytes()));
    Write("stream_primitives", "every_step_unsized", Prefixed(0x01, steps.Bytes()));
    // Declares a length of 0xFFFFFFF0 but only two characters follow, so the length far exceeds
    // the remaining input.
    Write("stream_primitives", "huge_string", Prefixed(0x00, FixtureBytes{}.U8(3).U32(0xFFFFFFF0).Chars("ab").Bytes()));
    // Declares a wide length of 0x40000000 with a single 32-bit unit behind it.
    Write("stream_primitives", "huge_wide_unsized",
          Prefixed(0x01, FixtureBytes{}.U8(4).U32(0x40000000).U32(0x41).Bytes()));
}

// Each block is the compressed length, the original length and then the compressed bytes. The text
// is compressed once and the same block is repeated blocks times. LZ4_compressBound sizes the
// buffer for the worst case, and length is the size actually produced.
Bytes Lz4Blocks(const std::string& text, int blocks)
{
    FixtureBytes out;
    std::vector<char> compressed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(text.size()))));
    const int length = LZ4_compress_default(text.data(), compressed.data(), static_cast<int>(text.size()),
                                            static_cast<int>(compressed.size()));
    for (int i = 0; i < blocks; ++i) {
        out.U32(static_cast<uint32_t>(length)).U32(static_cast<uint32_t>(text.size()));
        out.Raw(compressed.data(), static_cast<std::size_t>(length));
    }
    return out.Bytes();
}

Bytes Deflated(const std::string& text)
{
    // Compressed through the engine's own stream with StreamZLib and no header, so the seed holds
    // only the deflate output.
    return Written(StreamNoHeader | StreamZLib, [&](cStream& stream) { stream.Write(text.size(), text.data()); });
}

void CodecSeeds()
{
    std::string text;
    // 300 lines that differ only in their number, giving long repeated matches for both codecs.
    for (int i = 0; i < 300; ++i) {
        text += "Zarnith races on closed tracks; " + std::to_string(i) + "\n";
    }
    Write("inflate", "text", Prefixed(0x0C, Deflated(text)));
    Write("inflate", "small_pieces", Prefixed(0x00, Deflated("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")));
    Write("inflate", "empty", Prefixed(0x05, Deflated("")));
    Write("lz4", "one_block", Prefixed(0x0C, Lz4Blocks(text, 1)));
    Write("lz4", "three_blocks_small_pieces", Prefixed(0x03, Lz4Blocks("abcabcabcabcabcabcabcabcabc", 3)));
    // A block header claiming 0xFFFFFFFF compressed bytes for an original of 4, with no data
    // following it.
    Write("lz4", "oversize_header", Prefixed(0x0C, FixtureBytes{}.U32(0xFFFFFFFF).U32(4).Bytes()));

    // No StreamNoHeader here, so each envelope seed starts with the header the stream writes
    // itself.
    Write("stream_envelope", "plain", Written(0, [&](cStream& stream) { stream.Write(text.size(), text.data()); }));
    Write("stream_envelope", "zlib", Written(StreamZLib, [&](cStream& stream) { stream.Write(text.size(), text.data()); }));
    FixtureBytes lz4;
    // Built by hand: an envelope header from Envelope(0x20), then two LZ4 blocks.
    lz4.Envelope(0x20);
    const Bytes blocks = Lz4Blocks(text, 2);
    lz4.Raw(blocks.data(), blocks.size());
    Write("stream_envelope", "lz4", lz4.Bytes());
    Write("stream_envelope", "objects_flags", FixtureBytes{}.Envelope(0x1D).U32(0).Bytes());
    Write("stream_envelope", "unknown_version", FixtureBytes{}.Envelope(0x01, 9).Bytes());
}

// A .loc file: two languages, one platform, one variable, two texts, the character set.
Bytes LocFile()
{
    FixtureBytes file;
    // Writes a count of UTF-16 units and then the units. For example, u"pc" becomes U32(2),
    // U16('p'), U16('c').
    auto loc = [&file](const std::u16string& text) {
        file.U32(static_cast<uint32_t>(text.size()));
        for (char16_t unit : text) {
            file.U16(unit);
        }
    };
    // Two header words come before the language count.
    file.U32(0x12345678).U32(0);
    file.U32(2);
    loc(u"English");
    loc(u"French");
    file.U32(1);
    loc(u"pc");
    // One variable, as a name and value pair: Button and Enter.
    file.U32(1);
    loc(u"Button");
    loc(u"Enter");
    // Two texts. Each is an identifier followed by one string per language, in the order English,
    // French.
    file.U32(2);
    loc(u"s_start");
    loc(u"Start");
    loc(u"D\u00e9part");
    loc(u"s_press");
    loc(u"Press %Button% now|#!");
    loc(u"Appuyez sur <b>%Button%</b>\n");
    // The character set string closes the file.
    loc(u" !#%<>ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\u00e9\n");
    return file.Bytes();
}

void LocSeeds()
{
    const Bytes loc = LocFile();
    Write("loc", "two_languages", loc);
    // Keeps the first half of the bytes, with size / 2 rounded down, so the file ends partway
    // through its records.
    Write("loc", "cut", Bytes(loc.begin(), loc.begin() + static_cast<std::ptrdiff_t>(loc.size() / 2)));
    // Two zero header words and a language count of 7, with no languages after it.
    Write("loc", "too_many_languages", FixtureBytes{}.U32(0).U32(0).U32(7).Bytes());
}

// An entry: the stored resource object, then its payload.
void Entry(FixtureBytes& file, const cObject* resource, const Bytes& payload)
{
    // The stored object is saved without a stream header, and its size goes in front of it, just
    // as the payload's size goes in front of the payload.
    const Bytes stored = Written(StreamNoHeader | StreamBinaryObjects, [&](cStream& stream) {
        cObjectSaver saver;
        saver.SaveBinary(resource, stream);
    });
    file.U32(static_cast<uint32_t>(stored.size())).Raw(stored.data(), stored.size());
    file.U32(static_cast<uint32_t>(payload.size())).Raw(payload.data(), payload.size());
}

void PackageSeeds()
{
    auto* loc = Make<cLocalizationResource>();
    loc->SetName(cString("text/strings.loc"));
    loc->SetPackageID(3);
    auto* script = Make<cLuaResource>();
    script->SetName(cString("scripts/start.lua"));
    script->SetPackageID(3);
    // A plain part stored as an entry alongside the real resources.
    cFuzzPart* notResource = Make<cFuzzPart>();

    const std::string lua = "local t = {1, 2, 3}\nreturn #t\n";
    FixtureBytes file;
    // The entry count 3 matches the three Entry calls that follow.
    file.U32(3);
    Entry(file, loc, LocFile());
    Entry(file, script, Bytes(lua.begin(), lua.end()));
    Entry(file, notResource, Bytes{1, 2, 3});
    Write("package", "three_entries", Prefixed(0x00, file.Bytes()));
    Write("package", "three_entries_unsized", Prefixed(0x01, file.Bytes()));
    FixtureBytes enveloped;
    enveloped.Envelope(0x01);
    // The same entries as three_entries, behind an envelope header made by Envelope(0x01).
    enveloped.Raw(file.Data(), file.Size());
    Write("package", "three_entries_envelope", Prefixed(0x02, enveloped.Bytes()));
    Write("package", "empty", Prefixed(0x00, FixtureBytes{}.U32(0).Bytes()));
    // Claims 1000 entries, then a size of 0xFFFFFFFF, with nothing after it.
    Write("package", "count_past_end", Prefixed(0x00, FixtureBytes{}.U32(1000).U32(0xFFFFFFFF).Bytes()));

    for (cObject* object : {static_cast<cObject*>(loc), static_cast<cObject*>(script), static_cast<cObject*>(notResource)}) {
        object->Release();
    }
}

// A folder descriptor, a sample, a bank descriptor and a voice-over actor (sample definition of
// global id 1, the sound_package target's own), the first byte the running language.
void SoundPackageSeeds()
{
    auto* folder = Make<cSampleDescriptorResource>();
    folder->SetName(cString("sound/sfx/smpdesc.smpdesc"));
    folder->SampleDefinition.id = 1;
    auto* click = Make<cSoundSampleResource>();
    click->SetName(cString("sound/sfx/click.wav"));
    auto* bank = Make<cSoundBankResource>();
    bank->SetName(cString("sound/sfx/impact.bankdesc"));
    bank->SampleDefinition.id = 1;
    auto* actor = Make<cVoiceOverActorResource>();
    actor->SetName(cString("sound/vo/tower.actordesc"));
    actor->SampleDefinition.id = 1;

    const Bytes wav = fmod_test::MakeWav(fmod_test::Sine(1000.0f, 8000, 64), 1, 8000);
    FixtureBytes file;
    file.U32(4);
    Entry(file, folder, {});
    Entry(file, click, wav);
    // The bank's payload is the bank itself, saved again as binary objects.
    Entry(file, bank, Saved(bank, 0));
    Entry(file, actor, fmod_test::MakeBank({wav, wav}));
    Write("sound_package", "four_entries", Prefixed(0x01, file.Bytes()));
    Write("sound_package", "empty", Prefixed(0x03, FixtureBytes{}.U32(0).Bytes()));

    for (cObject* object : {static_cast<cObject*>(folder), static_cast<cObject*>(click), static_cast<cObject*>(bank),
                            static_cast<cObject*>(actor)}) {
        object->Release();
    }
}

void TextSeeds()
{
    WriteText("lua_source", "table", "local t = {a = 1, [2] = 'b', c = {}}\nfor k, v in pairs(t) do end\nreturn t\n", {0x00});
    WriteText("lua_source", "comment_line", "#!/usr/bin/lua\nreturn function(...) return select('#', ...) end\n", {0x01});
    WriteText("lua_source", "syntax_error", "local x = = 3", {0x00});
    WriteText("lua_source", "long_string", "return [==[\nline ]] still\n]==] .. \"\\065\\n\" .. 1e38 * 10", {0x00});
    WriteText("lua_source", "binary_chunk", std::string("\x1bLua\x51\x00", 6), {0x00});
    WriteText("lua_source", "numbers", "return 0x7fffffff, 3.5e-2, -0, 1/0, 16777217, 2^31 % 7", {0x00});

    WriteText("command_line", "plain", "zarnith.exe -windowed -level track01");
    // Quotes are unbalanced, include doubled blanks and one is never closed, so splitting must
    // cope with an open quote at the end.
    WriteText("command_line", "quotes", "\"C:\\Program Files\\Zarnith\\zarnith.exe\"  \"a b\" c\" d\"e \"unclosed rest");
    WriteText("command_line", "blanks", " \t  \r\n ");

    // Two-, three- and four-byte UTF-8 sequences, followed by characters that XML escaping
    // changes.
    WriteText("text_conversions", "utf8", "Zarnith \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 <&>\"'");
    WriteText("text_conversions", "broken_utf8", "\xC3 \xE2\x82 \xF0\x9F\x98 \xFF\xFE \xED\xA0\x80 \xF4\x90\x80\x80");
    Write("text_conversions", "utf16_pairs", Bytes{0xD8, 0x3D, 0xDE, 0x00, 0xDC, 0x00, 0x00, 0xE9, 0xD8, 0x00, 0x00, 0x41});

    const char* const texts[] = {
        "1, 2, 3, 4",  "-2147483648", "18446744073709551615", "true", "0.5, nan, inf, -1e39",
        "cFuzzPart",   "FFFFFFFF name", "#ff8000", "1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7",
        "ExportGame",  "",            "  12abc ", "Press start",
    };
    int n = 0;
    for (const char* text : texts) {
        // The leading byte cycles through n % 4: text0 gets 0, text3 gets 3, and text4 gets 0
        // again.
        WriteText("property_text", "text" + std::to_string(n), text, {static_cast<uint8_t>(n % 4)});
        ++n;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // An optional first argument replaces the corpus root before any seed is written.
    if (argc > 1) {
        g_root = argv[1];
    }
    // Every seed function creates instances through the class registry, so nothing is written when
    // it is not ready; the program then returns 1.
    if (!FuzzClassesReady()) {
        std::fprintf(stderr, "the class registry does not finalise\n");
        return 1;
    }
    ObjectBinarySeeds();
    ObjectXmlSeeds();
    StreamPrimitiveSeeds();
    CodecSeeds();
    LocSeeds();
    PackageSeeds();
    SoundPackageSeeds();
    TextSeeds();
    std::printf("seeds written below %s\n", g_root.c_str());
    return 0;
}
