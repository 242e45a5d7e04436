// Cars of a race: their loading from car packs (the sample pack, a pack assembled byte by byte
// and hostile packs), their assembly into car bodies with wheels and components, their health
// and damage events, and the race AI's component.

#include "engine/core/messages/message_server.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "game/app/component.h"
#include "game/app/id_text.h"
#include "game/app/record_fields.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_assembly.h"
#include "game/race/entities/car_damage.h"
#include "game/race/entities/car_race_ai.h"
#include "game/race/entities/vehicle_management_system.h"
#include "game/race/game_events.h"
#include "game/race/vehicle_component_data.h"
#include "game/session/player.h"
#include "tests/race/race_test_fixture.h"
#include "tests/support/car_pack_writer.h"

#include <map>

namespace {

// Fetches the vehicle management system by the hash of its name. The pointer can be null, which
// the first test asserts against.
std::shared_ptr<VehicleManagementSystem> Vehicles()
{
    return GetGameSystemAs<VehicleManagementSystem>(StringHash(VehicleManagementSystem::kName));
}

// A car pack of one car as the writer writes it: four wheels and their placements, one record
// of each component type and the seven helpers, with maximum health 100.
CarPackWriter WriterPack()
{
    CarPackWriter pack;
    // Car record 0x1 with the four wheel ids 0x11 to 0x14 and placement 0x20; that placement is
    // written next, at the origin.
    pack.Car(0x1, {0x11, 0x12, 0x13, 0x14}, 0x20);
    pack.Spatial(0x20, 0, 0, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        // Placements 0x21 to 0x24 for the wheels in id order. x alternates between -0.75 and 0.75,
        // and z is 1.3 for the first two and -1.3 for the last two, so wheel 0x14 sits at (0.75,
        // 0.3, -1.3).
        pack.Spatial(0x21 + i, i % 2 ? 0.75f : -0.75f, 0.3f, i < 2 ? 1.3f : -1.3f);
        pack.Wheel(0x11 + i, 0x21 + i);
    }
    pack.Vehicle(0x30);
    pack.VehicleField("maxHealth", {100});
    pack.VehicleField("health", {100});
    pack.RaceAi(0x40);
    pack.AiSettings(0x50);
    pack.Helper("engine", 0, 0.5f, 1.4f);
    return pack;
}

using PackFiles = std::map<std::string, std::vector<uint8_t>>;

PackFiles FilesOf(const CarPackWriter& pack, const std::string& car)
{
    // One entry per file name; a name the writer repeats keeps its last bytes.
    PackFiles files;
    for (const CarPackFile& file : pack.Files(car))
        files[file.name] = file.bytes;
    return files;
}

BlockFileSource SourceOf(const PackFiles& files)
{
    // The map is captured by copy, so the source keeps working after the PackFiles it came from is
    // gone. A name not in the map gives kBlockFileMissing; any other name appends its bytes and
    // gives their count.
    return [files](std::string_view name, GameVector<uint8_t>& bytes) {
        const auto found = files.find(std::string(name));
        if (found == files.end())
            return kBlockFileMissing;
        bytes.Reserve(found->second.size());
        bytes.Append(found->second);
        return int(found->second.size());
    };
}

// Little-endian words, for the pack assembled by hand.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    // Four bytes per word, low byte first: Words({7}) gives 07 00 00 00.
    std::vector<uint8_t> bytes;
    for (const uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(word >> shift));
    return bytes;
}

std::vector<uint8_t> Record(std::size_t size, std::initializer_list<std::pair<std::size_t, uint32_t>> words)
{
    // A zero-filled record of `size` bytes, with each listed word written at its byte offset
    // through WriteRecordU32.
    std::vector<uint8_t> record(size, 0);
    for (const auto& [offset, word] : words)
        WriteRecordU32(record.data() + offset, word);
    return record;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Car "hand": ids 7 (car), 1..4 (wheels), 5..9 (placements), 2 (vehicle), 3 (race AI), 4 (AI
// settings), assembled from the record layouts.
PackFiles HandPack()
{
    // The loader asks its file source for paths under this folder: one .objects file of records
    // and one .ids file of words for each record type.
    const std::string base = "data/Win32/CarPaks/hand/";
    const uint32_t one = 0x3f800000;   // 1.0f
    std::vector<uint8_t> placements;
    for (int i = 0; i < 5; ++i)
        placements = Joined({placements, Record(48, {{12, one}, {28, one}, {44, one}})});
    std::vector<uint8_t> wheels;
    // Four 32-byte wheel records whose word at offset 16 is 6 + i, so the wheels name placements 6
    // to 9, while the car record's offset 24 names placement 5.
    for (uint32_t i = 0; i < 4; ++i)
        wheels = Joined({wheels, Record(32, {{16, 6 + i}})});
    // The car record lists the wheel ids 1 to 4 at offsets 8 to 20 and its placement 5 at offset
    // 24. The vehicle record holds 80 at offsets 4 and 8, and the test reads back maxHealth 80.
    return {
        {base + "CarEntityType_Ta621dcdc.objects", Record(88, {{8, 1}, {12, 2}, {16, 3}, {20, 4}, {24, 5}})},
        {base + "CarEntityType_Ta621dcdc.ids", Words({7})},
        {base + "VehicleComponentData_T437a64b8.objects", Record(744, {{4, 80}, {8, 80}, {588, 999}})},
        {base + "VehicleComponentData_T437a64b8.ids", Words({2})},
        {base + "RaceAiComponentData_Taa1f47e4.objects", Record(196, {})},
        {base + "RaceAiComponentData_Taa1f47e4.ids", Words({3})},
        {base + "AiSettingsData_Tfe706918.objects", Record(132, {})},
        {base + "AiSettingsData_Tfe706918.ids", Words({4})},
        {base + "SpatialComponentData_T1e3f17f5.objects", placements},
        {base + "SpatialComponentData_T1e3f17f5.ids", Words({5, 6, 7, 8, 9})},
        {base + "WheelEntityType_Te020e671.objects", wheels},
        {base + "WheelEntityType_Te020e671.ids", Words({1, 2, 3, 4})},
    };
}

class CarTest : public RaceTest {
protected:
    // Enters a race with shortcuts and barrels, then subscribes to every game event, so events
    // raised while entering are not recorded. Clearing drops those that earlier tests left in the
    // static list.
    void SetUp() override
    {
        RaceTest::SetUp();
        RaceSettings settings;
        settings.shortcuts = 1;
        settings.barrels = 1;
        EnterRace(settings);
        for (int32_t code = 0; code < kGameEventCount; ++code)
            messages.Subscribe(&game, &RecordEvent, GameEventKey(GameEvent(code)));
        Events().clear();
    }

    static void RecordEvent(cObject*, const cMessage& message) { Events().push_back(message.type.b); }
    static std::vector<int32_t>& Events()
    {
        static std::vector<int32_t> events;
        return events;
    }
};

}  // namespace

TEST_F(CarTest, LightningLoadsTwiceAsTwoCarsWithFourLinkedWheelsEach)
{
    const auto vehicles = Vehicles();
    ASSERT_NE(vehicles, nullptr);
    // Two loads of one car pack under keys 5 and 6 must give two separate cars, each with its own
    // vehicle record, as the check after the loop asserts.
    const auto first = vehicles->LoadCar("lightning", 5, IdText(5), 0);
    const auto second = vehicles->LoadCar("lightning", 6, IdText(6), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(vehicles->CarKeys(), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(vehicles->CarNames(), (std::vector<std::string>{"lightning"})) << "one name for two loads";
    EntityDatabase::Get().ResolveLinks();
    for (const auto& car : {first, second}) {
        const CarBody& body = car->BodyAs<CarBody>();
        ASSERT_EQ(car->GetChildren().size(), 4u);
        // memberIds holds the car's id followed by its four wheel ids, in the order of the car's
        // children.
        ASSERT_EQ(body.memberIds.size(), 5u);
        EXPECT_EQ(body.memberIds[0], car->GetId());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(car->GetChildren()[size_t(i)]->GetId(), body.memberIds[size_t(i) + 1]);
            EXPECT_NE(car->GetChildren()[size_t(i)]->EngineEntity(), nullptr) << "the wheel template's entity";
        }
        // A wheel's id is the hash of the car's id text, "_Wheel_" and the wheel's record id 0x11.
        EXPECT_EQ(body.memberIds[1], StringHash(IdText(car->GetId()) + "_Wheel_0x00000011"));
        // Index 7 lies past the four wheels and gives the last one, child 3.
        EXPECT_EQ(GetWheelEntity(body, 7), car->GetChildren()[3]->EngineEntity()) << "past the end: the last";
        ASSERT_NE(body.vehicleRecord, nullptr);
        EXPECT_EQ(body.vehicleRecord->maxHealth, 100u);
        EXPECT_EQ(body.vehicleRecord->springValue[0], 6.0f) << "the handling's values under their names";
        EXPECT_EQ(body.vehicleRecord->surfaceOverride, VehicleComponentData::kNoSurfaceOverride);
        EXPECT_NE(car->EngineEntity(), nullptr) << "the lightning chassis";
        const ComponentStore* vehicle = car->GetComponent(kVehicleComponentDataId);
        ASSERT_EQ(vehicle->Bound().size(), 1u);
        // Records are keyed by car, infix and their ".ids" id; components by car, infix and record key.
        const uint32_t vehicleKey = StringHash(IdText(car->GetId()) + "_VehicleComponent_0x00000030");
        // Offset 64 of the creation record holds the vehicle record's key. The bound component's
        // id is then built from that key, not from 0x30.
        EXPECT_EQ(ReadRecordU32(car->CreationRecord() + 64), vehicleKey);
        EXPECT_EQ(vehicle->Bound()[0]->id, StringHash(IdText(car->GetId()) + "_VehicleComponent_" + IdText(vehicleKey)));
        EXPECT_EQ(vehicle->Bound()[0]->ownerEntityId, car->GetId());
        // Offset 24 holds the spatial component's key, built from the pack's placement 0x20.
        EXPECT_EQ(ReadRecordU32(car->CreationRecord() + 24),
                  StringHash(IdText(car->GetId()) + "_SpatialComponent_0x00000020"));
        EXPECT_TRUE(AnyRaceAiComponents(body));
    }
    EXPECT_NE(first->BodyAs<CarBody>().vehicleRecord, second->BodyAs<CarBody>().vehicleRecord);

    // Reset forgets the keys and deactivates every wheel, so key 5 can load again.
    vehicles->Reset();
    EXPECT_TRUE(vehicles->CarKeys().empty());
    EXPECT_EQ(EntityDatabase::Get().GetEntitiesOfType(StringHash("WheelEntityType"))->Active().size(), 0u);
    EXPECT_NE(vehicles->LoadCar("lightning", 5, IdText(5), 0), nullptr) << "a key used before loads again";
}

TEST_F(CarTest, ACarWithoutItsOwnChassisTakesTheLightningOneAndAHandMadePackLoads)
{
    const auto vehicles = Vehicles();
    // From here on, LoadCar reads its files from the HandPack map.
    vehicles->SetFileSource(SourceOf(HandPack()));
    const auto car = vehicles->LoadCar("hand", 7, IdText(7), 0);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->EngineEntity(), nullptr);
    // The hand pack has no chassis of its own, so the car's entity base is the content of the
    // lightning chassis resource.
    EXPECT_EQ(static_cast<cObject*>(car->EngineEntity()->GetEntityBase()),
              resources.FindResource(cString("game/bases/car_lightning_chassis.base"))->GetContent());
    const CarBody& body = car->BodyAs<CarBody>();
    EXPECT_EQ(body.vehicleRecord->maxHealth, 80u);
    // Offset 72 of the creation record names the race AI component from car id 7 and the record's
    // .ids word 3.
    EXPECT_EQ(ReadRecordU32(car->CreationRecord() + 72), StringHash("0x00000007_RaceAiComponent_0x00000003"));
    // memberIds[4], the fourth wheel, takes its id from the fourth word of the wheel .ids list.
    EXPECT_EQ(body.memberIds[4], StringHash("0x00000007_Wheel_0x00000004"));
}

TEST_F(CarTest, IncompletePacksLoadNoCar)
{
    const PackFiles whole = FilesOf(WriterPack(), "w");
    const std::string base = "data/Win32/CarPaks/w/";
    std::vector<std::pair<std::string, PackFiles>> cases;
    // Every file except the helper data gives a case with that file removed and, except for the
    // car's .ids file, a case with its last byte cut.
    for (const auto& [name, bytes] : whole) {
        if (name.find("HelperData") != std::string::npos)
            continue;   // helpers are read at the spawn
        const bool carIds = name.find("CarEntityType_Ta621dcdc.ids") != std::string::npos;
        PackFiles missing = whole;
        missing.erase(name);
        cases.emplace_back(name + " missing", missing);
        if (carIds)
            continue;   // the car's record is keyed by the car's key, so a cut id list leaves it whole
        PackFiles cut = whole;
        cut[name].resize(bytes.size() - 1);
        cases.emplace_back(name + " cut by a byte", cut);
    }
    PackFiles dangling = whole;
    // Offset 12 of the car record is overwritten with 0x99, which names no wheel of the pack.
    WriteRecordU32(dangling[base + "CarEntityType_Ta621dcdc.objects"].data() + 12, 0x99);
    cases.emplace_back("a wheel reference that names no wheel", dangling);
    PackFiles noPlacement = whole;
    // The first wheel record's placement word at offset 16 is pointed at 0x99, a placement the
    // pack lacks.
    WriteRecordU32(noPlacement[base + "WheelEntityType_Te020e671.objects"].data() + 16, 0x99);
    cases.emplace_back("a wheel whose placement is not in the pack", noPlacement);
    PackFiles extraIds = whole;
    extraIds[base + "VehicleComponentData_T437a64b8.ids"] = Words({0x30, 0x31});
    cases.emplace_back("more vehicle ids than records", extraIds);
    PackFiles oddIds = whole;
    oddIds[base + "RaceAiComponentData_Taa1f47e4.ids"] = {0x40, 0};
    cases.emplace_back("a race-AI id cut to two bytes", oddIds);

    const auto vehicles = Vehicles();
    auto wheelCount = [] {
        const EntityStore* wheels = EntityDatabase::Get().GetEntitiesOfType(StringHash("WheelEntityType"));
        return wheels != nullptr ? wheels->Active().size() : 0u;
    };
    uint32_t key = 100;
    // Each case uses a fresh key, counting up from 100. No car of that key and no wheel may remain
    // after the failed load.
    for (const auto& [why, files] : cases) {
        SCOPED_TRACE(why);
        vehicles->SetFileSource(SourceOf(files));
        EXPECT_EQ(vehicles->LoadCar("w", key, IdText(key), 0), nullptr);
        EXPECT_EQ(EntityDatabase::Get().FindEntity(kCarEntityTypeId, key), nullptr);
        EXPECT_EQ(wheelCount(), 0u) << "no wheel of a car not made stays";
        ++key;
    }
    // The next key with the unedited pack must load, which ties the failures above to the edits
    // alone.
    vehicles->SetFileSource(SourceOf(whole));
    EXPECT_NE(vehicles->LoadCar("w", key, IdText(key), 0), nullptr) << "the whole pack loads";
}

TEST_F(CarTest, HealthSetsTheDamageLevelItsEventsAndTheHeavyDamageLatch)
{
    const auto car = Vehicles()->LoadCar("lightning", 3, IdText(3), 0);
    ASSERT_NE(car, nullptr);
    CarBody& body = car->BodyAs<CarBody>();
    // Car key 3 is the first player entry, so only Players[0] gets the heavy damage mark checked
    // below.
    PlaylistSystem::Instance()->Players = {{3, 0}, {4, 0}};
    using E = GameEvent;
    auto codes = [](std::initializer_list<E> events) {
        std::vector<int32_t> list;
        for (const E event : events)
            list.push_back(int32_t(event));
        return list;
    };
    // The steps trace the thresholds in order. 71 leaves the latch off, 70 sets it without an
    // event, 56 gives damage level 1 and mesh level 1, and 12 gives level 3 and mesh level 2. Once
    // set, the latch stays set through repairs, and 150 is stored as 100.
    const struct {
        uint32_t health;
        int32_t level;
        int32_t meshLevel;
        bool latched;
        std::vector<int32_t> events;
    } steps[] = {
        {71, 0, 0, false, {}},
        {70, 0, 0, true, {}},
        {56, 1, 1, true, codes({E::kDamaged, E::kLightDamage})},
        {12, 3, 2, true, codes({E::kDamaged, E::kHeavyDamage})},
        {100, 0, 0, true, codes({E::kRepaired, E::kRepaired, E::kNoDamage})},
        {56, 1, 1, true, codes({E::kDamaged, E::kLightDamage})},
        {150, 0, 0, true, codes({E::kRepaired, E::kRepaired, E::kNoDamage})},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.health);
        Events().clear();
        SetHealth(body, step.health);
        EXPECT_EQ(body.vehicleRecord->health, std::min(step.health, 100u));
        EXPECT_EQ(body.vehicleRecord->damageLevel, step.level);
        EXPECT_EQ(body.damageMeshLevel, step.meshLevel);
        EXPECT_EQ(body.heavyDamageLatch != 0, step.latched);
        EXPECT_EQ(Events(), step.events);
    }
    EXPECT_EQ(PlaylistSystem::Instance()->Players[0].heavyDamage, 1) << "the car's player";
    EXPECT_EQ(PlaylistSystem::Instance()->Players[1].heavyDamage, 0);

    // ApplyDamage subtracts from the current health (100 - 30 = 70). It stops at 0 when the damage
    // is larger, and at 0 it raises no event.
    ApplyDamage(body, 30);
    EXPECT_EQ(body.vehicleRecord->health, 70u) << "from 100";
    ApplyDamage(body, 500);
    EXPECT_EQ(body.vehicleRecord->health, 0u) << "more than the health: 0";
    Events().clear();
    ApplyDamage(body, 5);
    EXPECT_TRUE(Events().empty()) << "at health 0 nothing happens";
}

TEST_F(CarTest, TheRaceAiComponentGoesAndComesBack)
{
    const auto car = Vehicles()->LoadCar("lightning", 3, IdText(3), 0);
    CarBody& body = car->BodyAs<CarBody>();
    ComponentStore& store = *GetCarComponentStore(body, kRaceAiComponentDataId);
    ComponentStore& database = *ComponentDatabase::Instance()->GetStore(kRaceAiComponentDataId);
    const auto component = store.Bound().front();
    // Releasing unbinds the component from both the car's store and the database's, and clears its
    // owner.
    ReleaseRaceAiComponent(body, component);
    EXPECT_FALSE(AnyRaceAiComponents(body)) << "a player drives it";
    EXPECT_EQ(component->ownerEntityId, kInvalidEntityNameId);
    EXPECT_TRUE(database.Bound().empty());

    auto player = std::make_shared<Player>(uint16_t(0), PlayerEntry());
    player->record->controllerSlot = 2;
    body.player = player;
    // With a player in controller slot 2, GiveCarRaceAi binds the released component back, writes
    // the slot at offset 172 of the race AI record and sets aiControlled.
    GiveCarRaceAi(body);
    EXPECT_TRUE(AnyRaceAiComponents(body));
    EXPECT_EQ(component->ownerEntityId, car->GetId());
    EXPECT_EQ(database.Bound().size(), 1u);
    EXPECT_EQ(ReadRecordU32(body.raceAiRecord + 172), 2u) << "the player's controller slot";
    EXPECT_EQ(body.aiControlled, 1);
    body.aiControlled = 0;
    // A second call finds no free component and leaves aiControlled as it was reset.
    GiveCarRaceAi(body);
    EXPECT_EQ(body.aiControlled, 0) << "no free component: nothing";
    EXPECT_FALSE(LetRaceAiDriveCar(body));

    // The race AI racing a player's car does not mark it handed over.
    ReleaseRaceAiComponent(body, component);
    player->record->controllerSlot = 1;
    // LetRaceAiDriveCar binds the released component and writes the new slot, 1, but leaves
    // aiControlled at 0.
    EXPECT_TRUE(LetRaceAiDriveCar(body));
    EXPECT_TRUE(AnyRaceAiComponents(body));
    EXPECT_EQ(ReadRecordU32(body.raceAiRecord + 172), 1u);
    EXPECT_EQ(body.aiControlled, 0);
}
