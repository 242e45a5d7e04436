// make_package SOURCE OUTPUT: writes a package (an export file of resources, e.g.
// exports/common_pc.exp) from its source description with the engine's own saver.
//
// Source form, one item a line; blank lines and lines starting with '#' are skipped; files are
// relative to the source:
//     lua game/script/startstate/startpage.lua startstate/startpage.lua
//                                  a Lua script resource: the file's bytes as they are
//     material common/render/materials/effect/fx_waterdrop.mat effects/fx_waterdrop.mat
//                                  a material resource: the script's bytes as they are (loading
//                                  it runs the script through the 3D engine's material loader)
//     texture game/gfx/interface/white.dds 8 8 ffffffff
//                                  a texture resource: an A8R8G8B8 DDS of that size and colour
//     texture common/render/textures/effect/drop.dds 16 16 c0d0e8ff round
//                                  the same as a round spot: the alpha falls from the colour's
//                                  at the centre to 0 at the edge of the inscribed circle
//     loc game/localization/znt_texts.loc znt_texts.txt
//                                  a localization table from its text form (below)
//     shader common/render/shaders/gui/nosf/gui_sf_color.hlsl vpmain vertex WorldMatrices 68 3
//                                  one compiled program of a shader file: its entry, its kind
//                                  (vertex or pixel) and its constants, float4 ones as NAME
//                                  REGISTER COUNT and 2D samplers as NAME sampler REGISTER (the
//                                  renderer binds a material's sampler of that name on that
//                                  stage), in the byte-code container the Direct3D 9 stand-in
//                                  reads; the lines of one file make one shader resource, its
//                                  programs keyed "<file base name>_<entry>.bin", lower-cased,
//                                  as the shader manager looks them up; a program listed twice
//                                  (in any case) is an error
//     font game/fonts/dejavusans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
//                                  a font resource: the bytes of a TrueType file that is not
//                                  empty, as they are (an absolute file is read from the system,
//                                  e.g. a Debian font)
//     model game/effects/debris.mds MATERIAL NODE X Y Z SX SY SZ ...
//                                  a model of boxes (tools/box_model.h): its mesh and model
//                                  resources, stored before every other item
//     effect game/effects/spark.fxb ../../effects/spark.fxb
//                                  an effect template from its file in the text form, stored
//                                  in the binary form; the textures and models it names by
//                                  resource name must be listed above it
//     txtchgdesc game/cars/lightning_skin1.txtchgdesc ../cars/lightning_skin1.txtchgdesc
//                                  a skin descriptor from its file in the text form, stored in
//                                  the binary form
//     sound sound/music/smpdesc.smpdesc SampleDefinition = 0x53440004; Streaming = 1
//                                  a sound resource, its class by the name's extension (.smpdesc,
//                                  .wav, .bankdesc, .grpdesc, .actordesc), its stored values in
//                                  their text form, ';' between them. A ".wav" carries the bytes
//                                  of the file of its name beside the output (make_sounds writes
//                                  them) when there is one; a ".bankdesc" or ".grpdesc" carries
//                                  itself, as its descriptor file does. A ".grpdesc" takes its
//                                  items as "Items = NAME WEIGHT, NAME WEIGHT".
// Resource names are stored lower-cased with "/" between folders, as the resource manager looks
// them up.
//
// Text form of a localization table, one language ("English") on one platform ("PC"), UTF-8:
//     text S_STANDARD Standard race       a text key and its text (the rest of the line)
//     variable BUTTON_ACCEPT Enter        a variable and its value
// Text keys are stored lower-cased: the localization server looks each key up in lower case.
// The character set is printable ASCII and every other character the texts use.
//
// The output is written to a temporary file first and renamed, so a failure never leaves a
// partial file. Exit code 0 on success, 1 with a message on standard error otherwise.

#include "engine/core/io/memory_stream.h"
#include "engine/core/localization/localization_resource.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/effects/effect_base.h"
#include "engine/effects/effect_resource.h"
#include "engine/render/programs/variation_key.h"
#include "engine/render/shaders/shader_resource.h"
#include "engine/scene/resources/font_resource.h"
#include "engine/scene/presets/material_resource.h"
#include "engine/scene/texture/texture_resource.h"
#include "engine/sound/sample_descriptor_resource.h"
#include "engine/sound/sample_group_resource.h"
#include "engine/sound/sound_bank_resource.h"
#include "engine/sound/sound_sample_resource.h"
#include "engine/sound/voice_over_actor_resource.h"
#include "engine/world/texture_changer/texture_changer_resource.h"
#include "tests/support/dds_writer.h"
#include "tests/support/loc_writer.h"
#include "tests/support/package_writer.h"
#include "tests/support/shader_bytecode_writer.h"
#include "tests/support/shader_payload_writer.h"
#include "tools/box_model.h"
#include "tools/data_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct cResourceDeleter {
    void operator()(cResource* resource) const { resource->Destroy(); }
};
using cOwnedResource = std::unique_ptr<cResource, cResourceDeleter>;

struct cItem {
    cOwnedResource resource;
    std::vector<uint8_t> payload;
    std::vector<cShaderVariationEntry> programs;  // of a shader file, written into the payload at the end
};

bool Fail(const std::string& where, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), why.c_str());
    return false;
}

std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ResourceName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return name;
}

cOwnedResource NamedResource(const cClassRecord* resourceClass, const std::string& name)
{
    auto* resource = static_cast<cResource*>(cClassRecord::CreateInstance(resourceClass, 0));
    if (resource != nullptr)
        resource->SetName(cString(ResourceName(name).c_str()));
    return cOwnedResource(resource);
}

std::u16string Wide(const std::string& utf8)
{
    cStringW wide;
    cString(utf8.c_str()).UTF8ToWide(wide);
    return std::u16string(wide.Text(), std::size_t(wide.Length()));
}

std::u16string LowerKey(const std::string& key)
{
    cStringW wide(Wide(key).c_str());
    wide.ToLower();
    return std::u16string(wide.Text(), std::size_t(wide.Length()));
}

void AddCharacters(std::u16string& set, const std::u16string& text)
{
    for (char16_t unit : text) {
        if (set.find(unit) == std::u16string::npos)
            set.push_back(unit);
    }
}

std::string RestOfLine(std::istringstream& words)
{
    std::string rest;
    std::getline(words >> std::ws, rest);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    return rest;
}

// The table of a localization source; nullopt (message printed) on an error.
std::optional<cLocTable> ReadLocSource(const std::filesystem::path& file)
{
    std::ifstream source(file);
    if (!source) {
        Fail(file.string(), "cannot be read");
        return std::nullopt;
    }
    cLocTable table;
    table.languages = {u"English"};
    table.platforms = {u"PC"};
    for (char16_t unit = u' '; unit <= u'~'; ++unit)
        table.characters.push_back(unit);
    std::string line;
    for (int number = 1; std::getline(source, line); ++number) {
        std::istringstream words(line);
        std::string kind;
        std::string key;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        if ((kind != "text" && kind != "variable") || !(words >> key)) {
            Fail(file.string() + ":" + std::to_string(number), "expected \"text KEY TEXT\" or \"variable NAME VALUE\"");
            return std::nullopt;
        }
        const std::u16string value = Wide(RestOfLine(words));
        AddCharacters(table.characters, value);
        if (kind == "text")
            table.texts.push_back({LowerKey(key), {value}});
        else
            table.variables.push_back({Wide(key), {value}});
    }
    return table;
}

// The alpha of pixel (x, y) of a round spot: full at the centre, 0 from the inscribed circle on.
uint8_t RoundAlpha(uint32_t alpha, uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    const double dx = (x + 0.5) / width * 2.0 - 1.0;
    const double dy = (y + 0.5) / height * 2.0 - 1.0;
    const double falloff = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy));
    return uint8_t(std::lround(alpha * falloff));
}

std::optional<cItem> TextureItem(const std::string& name, uint32_t width, uint32_t height, uint32_t argb, bool round)
{
    cDdsDescription description;
    description.width = width;
    description.height = height;
    std::vector<uint8_t> pixels(DdsPayloadSize(description));
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // A8R8G8B8 is stored blue, green, red, alpha.
        const uint32_t pixel = uint32_t(i / 4);
        pixels[i] = uint8_t(argb);
        pixels[i + 1] = uint8_t(argb >> 8);
        pixels[i + 2] = uint8_t(argb >> 16);
        pixels[i + 3] = round ? RoundAlpha(argb >> 24, pixel % width, pixel / width, width, height) : uint8_t(argb >> 24);
    }
    return cItem{NamedResource(cTextureResource::Class(), name), WriteDds(description, pixels), {}};
}

// A resource of the class loaded from the file (an object file in text form); null when the file
// is missing or does not load.
cOwnedResource ResourceFromFile(const cClassRecord* resourceClass, const std::string& name,
                                const std::filesystem::path& file)
{
    std::optional<std::vector<uint8_t>> text = ReadFile(file);
    cOwnedResource resource = NamedResource(resourceClass, name);
    if (!text || resource == nullptr)
        return {};
    cFixMemoryStream stream(text->data(), text->size());
    if (!stream.Open(StreamRead | StreamNoHeader) || !resource->Load(stream))
        return {};
    return resource;
}

// An effect template read from its text form and stored in the binary form; nullopt when the
// file does not hold one.
std::optional<cItem> EffectItem(const std::string& name, const std::filesystem::path& file)
{
    cOwnedResource resource = ResourceFromFile(cEffectResource::Class(), name, file);
    auto* effect = static_cast<cEffectResource*>(resource.get());
    if (effect == nullptr)
        return std::nullopt;
    std::vector<uint8_t> payload = SavedObjectBytes(*effect->Template());
    effect->Unload();
    if (payload.empty())
        return std::nullopt;
    return cItem{std::move(resource), std::move(payload), {}};
}

// A skin descriptor read from its text form and stored in the binary form, since a package's
// payload stream opens in binary mode; nullopt when the file does not hold one.
std::optional<cItem> SkinDescriptorItem(const std::string& name, const std::filesystem::path& file)
{
    cOwnedResource resource = ResourceFromFile(cTextureChangerResource::Class(), name, file);
    if (resource == nullptr)
        return std::nullopt;
    std::vector<uint8_t> payload = SavedObjectBytes(*resource);
    if (payload.empty())
        return std::nullopt;
    return cItem{std::move(resource), std::move(payload), {}};
}

const cClassRecord* SoundResourceClass(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    if (extension == ".smpdesc")
        return cSampleDescriptorResource::Class();
    if (extension == ".wav")
        return cSoundSampleResource::Class();
    if (extension == ".bankdesc")
        return cSoundBankResource::Class();
    if (extension == ".grpdesc")
        return cSampleGroupResource::Class();
    if (extension == ".actordesc")
        return cVoiceOverActorResource::Class();
    return nullptr;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "NAME WEIGHT, NAME WEIGHT" into the group's items; false on a malformed entry.
bool AddGroupItems(cSampleGroupResource& group, const std::string& list)
{
    std::istringstream entries(list);
    for (std::string entry; std::getline(entries, entry, ',');) {
        std::istringstream words(entry);
        std::string name;
        float weight = 0.0f;
        if (!(words >> name >> weight))
            return false;
        auto* item = new cSampleGroupItem;
        item->SetName(cString(ResourceName(name).c_str()));
        item->Weight = weight;
        group.Items.PushBack(item);
    }
    return true;
}

// Sets "Property = value; ..." on a sound resource; false (message printed) on an error.
bool ApplySoundValues(cResource& resource, const std::string& values, const std::string& where)
{
    std::istringstream pairs(values);
    for (std::string pair; std::getline(pairs, pair, ';');) {
        pair = Trimmed(pair);
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        const std::string key = Trimmed(pair.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Trimmed(pair.substr(equals + 1));
        if (key == "Items" && resource.IsA(cSampleGroupResource::Class())) {
            if (!AddGroupItems(static_cast<cSampleGroupResource&>(resource), value))
                return Fail(where, "expected \"Items = NAME WEIGHT, NAME WEIGHT\"");
            continue;
        }
        const cProperty* property = nullptr;
        for (const cProperty* stored : resource.GetClass()->Properties().Stored()) {
            if (key == stored->Name().Text())
                property = stored;
        }
        if (equals == std::string::npos || property == nullptr || property->IsArray() || property->HoldsObject())
            return Fail(where, std::string(resource.GetClass()->Name()) + " has no stored single value " + key);
        property->FromString(&resource, 0, cStringW(Wide(value).c_str()));
    }
    return true;
}

std::optional<cItem> SoundItem(std::istringstream& words, const std::filesystem::path& outputFolder,
                               const std::string& where)
{
    std::string name;
    words >> name;
    const cClassRecord* resourceClass = SoundResourceClass(ResourceName(name));
    if (resourceClass == nullptr) {
        Fail(where, "expected \"sound RESOURCE [Property = value; ...]\" with a sound resource's extension");
        return std::nullopt;
    }
    cItem item{NamedResource(resourceClass, name), {}, {}};
    if (item.resource == nullptr || !ApplySoundValues(*item.resource, RestOfLine(words), where))
        return std::nullopt;
    if (resourceClass == cSoundSampleResource::Class()) {
        if (std::optional<std::vector<uint8_t>> bytes = ReadFile(outputFolder / ResourceName(name)))
            item.payload = std::move(*bytes);
    } else if (resourceClass == cSoundBankResource::Class() || resourceClass == cSampleGroupResource::Class()) {
        item.payload = SavedObjectBytes(*item.resource);
    }
    return item;
}

// Adds the program of a "shader RESOURCE ENTRY vertex|pixel [CONSTANT]..." line (constants as the
// opening comment gives them) to the item of its shader file, made on the file's first line;
// false (message printed) on an error.
bool AddShaderProgram(std::istringstream& words, std::vector<cItem>& items, const std::string& where)
{
    std::string name;
    std::string entry;
    std::string kind;
    if (!(words >> name >> entry >> kind) || (kind != "vertex" && kind != "pixel"))
        return Fail(where, "expected \"shader RESOURCE ENTRY vertex|pixel [NAME REGISTER COUNT]...\"");
    std::vector<cShaderConstantSpec> constants;
    std::string constant;
    while (words >> constant) {
        DWORD reg = 0;
        DWORD count = 0;
        if (words >> std::ws && words.peek() == 's') {
            std::string sampler;
            if (!(words >> sampler >> reg) || sampler != "sampler")
                return Fail(where, "expected a sampler as NAME sampler REGISTER");
            constants.push_back(SamplerConstant(constant.c_str(), D3DXPT_SAMPLER2D, reg));
            continue;
        }
        if (!(words >> reg >> count) || count == 0)
            return Fail(where, "expected a constant as NAME REGISTER COUNT or NAME sampler REGISTER");
        constants.push_back(FloatConstant(constant.c_str(), reg, count));
    }
    const std::string resource = ResourceName(name);
    // Keyed as the shader manager looks the program up: a variation without switches.
    cShaderVariationEntry program{
        BuildVariationKey(cString(resource.c_str()), cString(entry.c_str()), nullptr, 0).CStr(), {}};
    std::string error;
    if (!WriteShaderByteCode(kind == "vertex" ? eShaderKind::Vertex : eShaderKind::Pixel, constants,
                             &program.byteCode, &error))
        return Fail(where, error);
    const auto file = std::find_if(items.begin(), items.end(), [&](const cItem& item) {
        return item.resource->IsA(cShaderResource::Class()) && resource == item.resource->GetName().CStr();
    });
    if (file != items.end()) {
        for (const cShaderVariationEntry& listed : file->programs) {
            if (listed.key == program.key)
                return Fail(where, "the program " + entry + " of " + name + " is listed twice");
        }
        file->programs.push_back(std::move(program));
        return true;
    }
    cItem item{NamedResource(cShaderResource::Class(), name), {}, {}};
    if (item.resource == nullptr)
        return Fail(where, "cannot make a resource object");
    item.programs.push_back(std::move(program));
    items.push_back(std::move(item));
    return true;
}

// The resource and payload of one source line; nullopt (message printed) on an error.
std::optional<cItem> ReadItem(const std::string& kind, std::istringstream& words, const std::filesystem::path& folder,
                              const std::filesystem::path& outputFolder, const std::string& where)
{
    if (kind == "sound")
        return SoundItem(words, outputFolder, where);
    std::string name;
    std::string file;
    if (kind == "effect" && words >> name >> file) {
        std::optional<cItem> item = EffectItem(name, folder / file);
        if (!item)
            Fail(where, "no effect template in " + file);
        return item;
    }
    if (kind == "txtchgdesc" && words >> name >> file) {
        std::optional<cItem> item = SkinDescriptorItem(name, folder / file);
        if (!item)
            Fail(where, "no skin descriptor in " + file);
        return item;
    }
    if ((kind == "lua" || kind == "loc" || kind == "material" || kind == "font") && words >> name >> file) {
        std::optional<std::vector<uint8_t>> payload;
        if (kind == "lua" || kind == "material" || kind == "font") {
            payload = ReadFile(folder / file);
            if (kind == "font" && payload && payload->empty())
                payload.reset();
        } else if (std::optional<cLocTable> table = ReadLocSource(folder / file)) {
            payload = LocFileBytes(*table);
            if (payload->empty())
                payload.reset();
        }
        if (!payload) {
            Fail(where, "no " + kind + " content in " + file);
            return std::nullopt;
        }
        const cClassRecord* resourceClass = kind == "lua"        ? cLuaResource::Class()
                                            : kind == "material" ? cMaterialResource::Class()
                                            : kind == "font"     ? cFontResource::Class()
                                                                 : cLocalizationResource::Class();
        cItem item{NamedResource(resourceClass, name), std::move(*payload), {}};
        // A font file's descriptor states its byte count: the loader reads exactly that many.
        if (kind == "font" && item.resource != nullptr)
            static_cast<cFontResource&>(*item.resource).SetSize(uint32_t(item.payload.size()));
        return item;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    std::string colour;
    std::string shape;
    if (kind == "texture" && words >> name >> width >> height >> colour && width > 0 && height > 0 &&
        width <= 4096 && height <= 4096 && colour.size() == 8 &&
        colour.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos &&
        (!(words >> shape) || shape == "round"))
        return TextureItem(name, width, height, uint32_t(std::stoul(colour, nullptr, 16)), shape == "round");
    Fail(where, "expected \"lua RESOURCE FILE\", \"loc RESOURCE FILE\", \"material RESOURCE FILE\", "
                "\"effect RESOURCE FILE\", \"txtchgdesc RESOURCE FILE\", \"font RESOURCE FILE\", \"texture RESOURCE WIDTH HEIGHT AARRGGBB [round]\", "
                "\"shader RESOURCE ENTRY vertex|pixel [NAME REGISTER COUNT]...\" or \"sound RESOURCE [Property = value; ...]\"");
    return std::nullopt;
}

// The box models of a package, known by name to what is read after them.
struct cModels {
    cModels() { resources.MarkMemberOwned(); }
    ~cModels() { resources.Shutdown(); }

    cResourceManager resources;
    cBoxModels boxes;
};

bool ReadSource(const char* sourceName, const std::filesystem::path& outputFolder, std::vector<cItem>& items,
                cModels& models)
{
    std::ifstream source(sourceName);
    if (!source)
        return Fail(sourceName, "cannot be read");
    const std::filesystem::path folder = std::filesystem::path(sourceName).parent_path();
    std::string line;
    for (int number = 1; std::getline(source, line); ++number) {
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        const std::string where = std::string(sourceName) + ":" + std::to_string(number);
        if (kind == "shader") {
            if (!AddShaderProgram(words, items, where))
                return false;
            continue;
        }
        if (kind == "model") {
            std::string error;
            if (!models.boxes.Add(words, models.resources, error))
                return Fail(where, error);
            continue;
        }
        std::optional<cItem> item = ReadItem(kind, words, folder, outputFolder, where);
        if (!item)
            return false;
        if (item->resource == nullptr)
            return Fail(sourceName, "cannot make a resource object");
        items.push_back(std::move(*item));
    }
    return true;
}

bool MakePackage(const char* sourceName, const char* outputName)
{
    if (!cClassRegistry::Global().FinalizeHierarchy())
        return Fail("make_package", "two engine class names have the same hash");
    // Effect templates find the textures and models listed before them by name.
    cGlobalObjectManager globals;
    globals.MarkMemberOwned();
    cModels models;
    std::vector<cItem> items;
    if (!ReadSource(sourceName, std::filesystem::path(outputName).parent_path(), items, models))
        return false;
    std::vector<cPackageEntry> entries;
    for (const cBoxModelResource& model : models.boxes.Entries())
        entries.push_back({model.resource, model.payload});
    for (cItem& item : items) {
        if (!item.programs.empty())
            item.payload = WriteShaderResourcePayload(item.programs);
        entries.push_back({item.resource.get(), item.payload});
    }
    const std::vector<uint8_t> bytes = PackageBytes(entries);
    if (bytes.empty())
        return Fail(outputName, "cannot encode the package");
    if (!WriteFileAtomically(outputName, bytes.data(), bytes.size()))
        return Fail(outputName, "cannot be written");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_package SOURCE OUTPUT\n");
        return 1;
    }
    return MakePackage(argv[1], argv[2]) ? 0 : 1;
}
