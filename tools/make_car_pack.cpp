// make_car_pack SOURCE OUTPUT: writes a package of car packs (e.g. exports/car_data_pc_alltime_pc.exp):
// each car's block databases as "objects" and "ids" resources, the models of the cars and the
// entity templates of chassis and wheels.
//
// Source form, one item a line; blank lines and lines starting with '#' are skipped; ids are
// numbers in C form (0x12 or 18); files are relative to the source:
//     model game/cars/lightning/chassis.mds MATERIAL NODE X Y Z SX SY SZ ...
//                                  a model of boxes (tools/box_model.h), listed before the
//                                  templates that name it
//     effect game/effects/metal_sparks.fxb
//                                  an effect of package "effects" that the templates read after
//                                  it name: known by name while they are read, so that their
//                                  references keep its id, and not written into the pack
//     template game/bases/lightning_wheel.base lightning_wheel.base
//                                  an entity template resource from a ".base" file in text form
//     car lightning                the car whose records follow, up to the next "car" line
//     CarEntityType ID WHEEL WHEEL WHEEL WHEEL SPATIAL
//                                  the car's type record: its wheel and spatial records by id
//     SpatialComponentData ID X Y Z       a placement, identity rotation
//     WheelEntityType ID SPATIAL          a wheel and its placement by id
//     VehicleComponentData ID [NAME=V,V,...]...   a vehicle record and its fields by the names
//                                  of game/race/vehicle_record_layout.h
//     RaceAiComponentData ID              the race AI's working record
//     AiSettingsData ID [NAME=V]...       the race AI's tuning by field name
//     HelperData NAME X Y Z               a helper position in the car's frame
// Resource names are stored lower-cased with "/" between folders, as they are looked up. The
// output is written to a temporary file first and renamed, so a failure never leaves a partial
// file. Exit code 0 on success, 1 with a message on standard error otherwise.

#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/effects/effect_resource.h"
#include "engine/world/entity/entity_resource.h"
#include "game/app/raw_data_resource.h"
#include "tests/support/car_pack_writer.h"
#include "tests/support/package_writer.h"
#include "tools/box_model.h"
#include "tools/data_file.h"
#include "tools/entity_template_file.h"
#include "tools/source_lines.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct cResourceDeleter {
    void operator()(cObject* resource) const { resource->Destroy(); }
};
using cOwnedResource = std::unique_ptr<cResource, cResourceDeleter>;

struct cCar {
    std::string name;
    CarPackWriter records;
};

class cCarPackSource {
public:
    explicit cCarPackSource(const char* sourceName) : m_sourceName(sourceName) { m_resources.MarkMemberOwned(); }
    ~cCarPackSource() { m_resources.Shutdown(); }

    bool Read();
    // The package's resources and payloads; false when a resource cannot be made.
    bool Entries(std::vector<cOwnedResource>& resources, std::vector<cPackageEntry>& entries) const;

private:
    bool Fail(const std::string& why) const
    {
        std::fprintf(stderr, "%s:%d: %s\n", m_sourceName, m_line, why.c_str());
        return false;
    }
    bool ReadLine(const std::string& kind, std::istringstream& words);
    bool ReadRecord(const std::string& kind, std::istringstream& words, CarPackWriter& records);

    const char* m_sourceName;
    int m_line = 0;
    // The models and the named effects, by name for the templates read after them.
    cResourceManager m_resources;
    cBoxModels m_models;
    std::vector<cOwnedResource> m_templates;
    std::vector<cCar> m_cars;
};

bool ReadId(std::istringstream& words, uint32_t& id)
{
    std::string text;
    if (!(words >> text))
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    id = uint32_t(value);
    return *end == '\0' && value <= 0xFFFFFFFFul;
}

// "NAME=V,V,..." into the name and the values; false when it is not of that form.
bool ReadField(const std::string& text, std::string& name, std::vector<float>& values)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    name = text.substr(0, equals);
    values.clear();
    std::istringstream list(text.substr(equals + 1));
    std::string value;
    while (std::getline(list, value, ',')) {
        char* end = nullptr;
        values.push_back(std::strtof(value.c_str(), &end));
        if (value.empty() || *end != '\0')
            return false;
    }
    return !values.empty();
}

cOwnedResource NamedResource(const cClassRecord* resourceClass, const std::string& name)
{
    auto* resource = static_cast<cResource*>(cClassRecord::CreateInstance(resourceClass, 0));
    if (resource != nullptr) {
        cString lowered(name.c_str());
        lowered.ReplaceChar('\\', '/');
        lowered.ToLower();
        resource->SetName(lowered);
    }
    return cOwnedResource(resource);
}

bool cCarPackSource::Read()
{
    return ReadSourceLines(m_sourceName, m_line,
                           [this](const std::string& kind, std::istringstream& words) { return ReadLine(kind, words); });
}

bool cCarPackSource::ReadLine(const std::string& kind, std::istringstream& words)
{
    std::string name;
    std::string file;
    if (kind == "model") {
        std::string error;
        return m_models.Add(words, m_resources, error) || Fail(error);
    }
    if (kind == "effect" && words >> name) {
        cOwnedResource effect = NamedResource(cEffectResource::Class(), name);
        if (effect == nullptr)
            return Fail("cannot name the effect " + name);
        m_resources.AddResource(effect.release());   // the manager owns it from here
        return true;
    }
    if (kind == "template" && words >> name >> file) {
        cEntityResource* resource = LoadEntityTemplate(std::filesystem::path(m_sourceName).parent_path() / file, name);
        if (resource == nullptr)
            return Fail("no entity template in " + file);
        m_templates.emplace_back(resource);
        return true;
    }
    if (kind == "car" && words >> name) {
        m_cars.emplace_back();
        m_cars.back().name = name;
        return true;
    }
    if (m_cars.empty())
        return Fail("expected \"model ...\", \"effect RESOURCE\", \"template RESOURCE FILE\" or \"car NAME\" before the "
                    "records");
    return ReadRecord(kind, words, m_cars.back().records);
}

bool cCarPackSource::ReadRecord(const std::string& kind, std::istringstream& words, CarPackWriter& records)
{
    uint32_t id = 0;
    uint32_t references[5] = {};
    float x = 0, y = 0, z = 0;
    if (kind == "CarEntityType" && ReadId(words, id) && ReadId(words, references[0]) && ReadId(words, references[1]) &&
        ReadId(words, references[2]) && ReadId(words, references[3]) && ReadId(words, references[4])) {
        records.Car(id, {references[0], references[1], references[2], references[3]}, references[4]);
        return true;
    }
    if (kind == "SpatialComponentData" && ReadId(words, id) && words >> x >> y >> z) {
        records.Spatial(id, x, y, z);
        return true;
    }
    if (kind == "WheelEntityType" && ReadId(words, id) && ReadId(words, references[0])) {
        records.Wheel(id, references[0]);
        return true;
    }
    if (kind == "RaceAiComponentData" && ReadId(words, id)) {
        records.RaceAi(id);
        return true;
    }
    std::string name;
    if (kind == "HelperData" && words >> name >> x >> y >> z) {
        records.Helper(name, x, y, z);
        return true;
    }
    const bool vehicle = kind == "VehicleComponentData";
    if ((vehicle || kind == "AiSettingsData") && ReadId(words, id)) {
        if (vehicle)
            records.Vehicle(id);
        else
            records.AiSettings(id);
        std::vector<float> values;
        for (std::string field; words >> field;) {
            const bool set = ReadField(field, name, values) &&
                             (vehicle ? records.VehicleField(name, values)
                                      : values.size() == 1 && records.AiSettingsField(name, values[0]));
            if (!set)
                return Fail(kind + " has no field of the form " + field);
        }
        return true;
    }
    return Fail("expected a record line of the form the tool's header gives for " + kind);
}

bool cCarPackSource::Entries(std::vector<cOwnedResource>& resources, std::vector<cPackageEntry>& entries) const
{
    for (const cBoxModelResource& model : m_models.Entries())
        entries.push_back({model.resource, model.payload});
    for (const cOwnedResource& resource : m_templates)
        entries.push_back({resource.get(), SavedObjectBytes(*static_cast<cEntityResource*>(resource.get())->GetContent())});
    for (const cCar& car : m_cars) {
        for (CarPackFile& file : car.records.Files(car.name)) {
            const bool ids = file.name.ends_with(".ids");
            resources.push_back(NamedResource(ids ? cZNT_IDSResource::Class() : cZNT_OBJECTResource::Class(), file.name));
            if (resources.back() == nullptr)
                return false;
            entries.push_back({resources.back().get(), std::move(file.bytes)});
        }
    }
    return true;
}

bool MakeCarPack(const char* sourceName, const char* outputName)
{
    if (!cClassRegistry::Global().FinalizeHierarchy()) {
        std::fprintf(stderr, "Two engine class names have the same hash\n");
        return false;
    }
    cCarPackSource source(sourceName);
    if (!source.Read())
        return false;
    std::vector<cOwnedResource> resources;
    std::vector<cPackageEntry> entries;
    const std::vector<uint8_t> bytes = source.Entries(resources, entries) ? PackageBytes(entries) : std::vector<uint8_t>();
    if (bytes.empty()) {
        std::fprintf(stderr, "Cannot encode the car packs\n");
        return false;
    }
    if (!WriteFileAtomically(outputName, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "Cannot write %s\n", outputName);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_car_pack SOURCE OUTPUT\n");
        return 1;
    }
    return MakeCarPack(argv[1], argv[2]) ? 0 : 1;
}
