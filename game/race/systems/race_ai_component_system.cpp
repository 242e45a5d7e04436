/*
 * Drives every active car that has race AI components. Each Update collects the active cars,
 * refreshes each AI car's catch-up multipliers against the leading human car's progress from the
 * ProgressSystem, then runs its per-car step. That step senses the car, runs its start, drive or
 * recover state, repositions it when it stalls, moves its lane offset, shapes the steering and
 * writes the controls into the car's controller input context. Each car's AI state lives in its
 * record, loaded into a local copy and stored back at the end of the step.
 */
#include "game/race/systems/race_ai_component_system.h"

#include "engine/core/resources/application_hooks.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "game/app/car_global_parameters.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/app/track_management_system.h"
#include "game/frontend/current_race.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/race/race_ai_geometry.h"
#include "game/race/systems/progress_system.h"
#include "game/race/systems/race_ai_driving.h"
#include "game/race/systems/race_ai_records.h"
#include "game/race/systems/race_ai_reset.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"

#include <algorithm>
#include <cmath>

namespace {


// 0 for anything not above 0 (not a number included), 1 from 1 on.
float Clamp01(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

// Uses the first component in the bound list, then the free list. Returns null when the car has no
// store or both lists give nothing.
const uint8_t* AiSettingsRecord(const CarBody& car)
{
    const ComponentStore* store = car.Entity().GetComponent(kAiSettingsDataId);
    if (store == nullptr)
        return nullptr;
    for (const auto* list : {&store->Bound(), &store->Free()}) {
        if (!list->empty() && list->front() != nullptr)
            return list->front()->dataRecord;
    }
    return nullptr;
}

// With no current race this gives 0.5, which adds nothing to the catch-up weight.
float RaceDifficulty()
{
    const PlaylistRace* race = CurrentRace();
    return race != nullptr ? race->settings.difficulty : 0.5f;
}

// Does nothing when there is no game system, no controllers or no car-control context for the
// slot.
void SendControls(int32_t slot, const CarControlBlock& control)
{
    GameSystem* game = GameSystem::Instance();
    const auto context = game != nullptr && game->Controllers() ? game->Controllers()->FindContext(slot, input_name::kCarControl) : nullptr;
    if (context == nullptr)
        return;
    context->SetInputValue(input_name::kSteering, control.aiSteering);
    context->SetInputValue(input_name::kBrake, control.aiBrake);
    context->SetInputValue(input_name::kAccelerate, control.aiThrottle);
    context->SetInputValue(input_name::kBoost, control.aiBoost);
}

}   // namespace

RaceAiComponentSystem::RaceAiComponentSystem() : RaceAiComponentSystem(TrackManagementSystem::Current().get()) {}

RaceAiComponentSystem::RaceAiComponentSystem(const TrackManagementSystem* track)
    : RaceAiComponentSystem(track != nullptr ? track->RaceLine() : std::vector<float3>{},
                            track != nullptr ? track->RaceLineGraph() : nullptr)
{
}

// When a quit is requested, the line and graph are kept but no lane table is built.
RaceAiComponentSystem::RaceAiComponentSystem(std::vector<float3> raceLine, const cRaceGraph* raceGraph)
{
    if (IsQuitRequested()) {
        m_raceLine = std::move(raceLine);
        m_raceGraph = raceGraph;
        return;
    }
    UseRaceLine(std::move(raceLine), raceGraph);
}

// The node count follows the line's point count, and progress and catch-up gaps are measured in
// these nodes.
void RaceAiComponentSystem::UseRaceLine(std::vector<float3> raceLine, const cRaceGraph* raceGraph)
{
    m_raceLine = std::move(raceLine);
    m_raceGraph = raceGraph;
    m_nodeCount = int32_t(m_raceLine.size());
    m_laneTable = RaceAi::BuildLaneTable(m_raceLine);
}

// Keeps the current line when there is no track or the track's line is empty.
void RaceAiComponentSystem::TakeTrackRaceLine()
{
    const auto track = TrackManagementSystem::Current();
    if (track != nullptr && !track->RaceLine().empty())
        UseRaceLine(track->RaceLine(), track->RaceLineGraph());
}

void RaceAiComponentSystem::Update()
{
    // Retried every tick until a track supplies a race line.
    if (m_raceLine.empty())
        TakeTrackRaceLine();
    const EntityStore* store = EntityDatabase::Get().GetEntitiesOfType(CarBody::kTypeId);
    if (store == nullptr)
        return;
    // The list is rebuilt every tick, so cars that left the database drop out. Cars without AI
    // still stay in it as traffic for the others.
    m_cars.clear();
    for (const auto& entity : store->Active())
        m_cars.push_back(&entity->BodyAs<CarBody>());
    for (CarBody* car : m_cars) {
        if (!AnyRaceAiComponents(*car))
            continue;
        UpdateCatchUp(*car);
        UpdateCar(*car, m_cars);
    }
}

// Computed once per game time, so all AI cars updated in the same tick share one value. Progress
// is lap times node count plus point index: with 100 nodes, lap 2 at point 30 gives 230. The value
// starts at 0, so it never drops below that.
void RaceAiComponentSystem::UpdateHumanLead()
{
    const float now = cPRGame::GetGameTime();
    if (now == m_progressStamp)
        return;
    m_progressStamp = now;
    m_leadingHumanProgress = 0;
    const auto progress = GetGameSystemAs<ProgressSystem>(kProgressSystemId);
    if (progress == nullptr)
        return;
    for (const ProgressEntry& entry : progress->Entries()) {
        if (!AnyRaceAiComponents(*entry.car))
            m_leadingHumanProgress = std::max(m_leadingHumanProgress, entry.lap * m_nodeCount + entry.place.pointIndex);
    }
}

void RaceAiComponentSystem::UpdateCatchUp(CarBody& car)
{
    if (car.raceAiRecord == nullptr)
        return;
    // While the start delay runs, the car drives at neutral multipliers.
    if (RaceAiRecord::Load(car.raceAiRecord).startDelay > 0.0f) {
        car.catchUpSpeedMultiplier = car.catchUpSteeringMultiplier = 1.0f;
        return;
    }
    // The countdown drops by a fixed 1/60 per call. Between refreshes the multipliers keep their
    // last values.
    if (car.catchUpCountdown > 0.0f) {
        car.catchUpCountdown -= 1.0f / 60.0f;
        return;
    }
    const cZNTCarGlobalParameters& tuning = cZNTCarGlobalParameters::Get();
    const float2 delay = tuning.AICatchUpRefreshDelay;
    // The next refresh comes after a random delay between the two tuning bounds, or after the
    // lower bound when they don't form a range.
    car.catchUpCountdown = delay.y > delay.x ? delay.x + (delay.y - delay.x) * RaceAi::GameUniform() : delay.x;
    UpdateHumanLead();

    const auto progress = GetGameSystemAs<ProgressSystem>(kProgressSystemId);
    if (progress == nullptr)
        return;
    const auto& entries = progress->Entries();
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const ProgressEntry& e) { return e.car.get() == &car; });
    if (entry == entries.end())
        return;
    // A positive gap means the car trails the leading human.
    const int32_t gap = m_leadingHumanProgress - (entry->lap * m_nodeCount + entry->place.pointIndex);
    const int2 range = tuning.AICatchUpNodeDiffRange;
    // The gap maps linearly onto the node range and is clamped. With a range of 10 to 50, a gap of
    // 30 gives 0.5. Equal bounds turn this into a step at the bound.
    float c = range.y != range.x ? Clamp01((float(gap) - float(range.x)) / float(range.y - range.x)) : gap > range.x ? 1.0f : 0.0f;
    const float modifiers[3] = {tuning.AIStartModFront, tuning.AIStartModMiddle, tuning.AIStartModBehind};
    if (car.catchUpGroup >= 0 && car.catchUpGroup < 3)
        c += modifiers[car.catchUpGroup];
    // A difficulty of 0.75 adds 0.5, so c = 0.5 gives full weight. Weight 0 gives the lower
    // multiplier and 1 the upper.
    const float w = Clamp01((RaceDifficulty() - 0.5f) * 2.0f + c);
    car.catchUpSpeedMultiplier = tuning.AICatchUpSpeedMul.x + (tuning.AICatchUpSpeedMul.y - tuning.AICatchUpSpeedMul.x) * w;
    car.catchUpSteeringMultiplier = tuning.AICatchUpSteerMul.x + (tuning.AICatchUpSteerMul.y - tuning.AICatchUpSteerMul.x) * w;
}

// Moves at most half the lane step toward the wanted offset, and stays put when the side it would
// move to is blocked. For example, lane 0, wanted 1 and step 0.5 give 0.25.
float RaceAiComponentSystem::MoveLane(float lane, float wanted, float laneStep, bool negativeBlocked, bool positiveBlocked)
{
    const float move = laneStep * 0.5f;
    if (wanted > lane && !negativeBlocked)
        return wanted - lane <= move ? wanted : lane + move;
    if (lane > wanted && !positiveBlocked)
        return lane - wanted <= move ? wanted : lane - move;
    return lane;
}

float RaceAiComponentSystem::ShapeSteering(float steering, float previous, float gain)
{
    // Scaled values below 0.3, negatives included, are doubled. The result is clamped and then
    // moves at most 0.1 from the previous steering. For example, 0.9 at gain 1 scales to 0.5; from
    // a previous value of 0.2 it is held to 0.3.
    float s = steering * gain * 0.5555556f;
    if (s < 0.3f)
        s *= 2.0f;
    s = std::clamp(s, -1.0f, 1.0f);
    if (std::fabs(s - previous) > 0.1f)
        s = s >= previous ? previous + 0.1f : previous - 0.1f;
    return s;
}

void RaceAiComponentSystem::UpdateCar(CarBody& car, std::span<CarBody* const> cars)
{
    const uint8_t* settingsRecord = AiSettingsRecord(car);
    if (car.raceAiRecord == nullptr || settingsRecord == nullptr)
        return;
    RaceAiRecord ai = RaceAiRecord::Load(car.raceAiRecord);
    // On a line too short to follow, the controls are zeroed and still sent, so the car gets no
    // leftover input.
    if (int32_t(m_raceLine.size()) < RaceAi::kLeastLinePoints) {
        car.control.aiSteering = car.control.aiBrake = car.control.aiThrottle = car.control.aiBoost = 0.0f;
        SendControls(ai.controllerSlot, car.control);
        return;
    }
    const AiSettings settings = AiSettings::Load(settingsRecord);
    const float dt = std::min(cPRGame::GetTickTime(), 0.05f);
    // The steering before this tick, or what Start returns in the start state, limits the steering
    // change at the end.
    float previous = car.control.aiSteering;
    RaceAi::CarContext context{car, ai, settings, m_raceLine, cars, cPRGame::GetGameTime()};
    RaceAi::SenseCar(context);
    if (ai.startDelay > 0.0f)
        ai.startDelay = std::max(ai.startDelay - dt, 0.0f);

    switch (ai.state) {
    case RaceAiRecord::kStart:
        // A car in the start state also drives in the same tick.
        previous = RaceAi::Start(context, m_raceGraph);
        [[fallthrough]];
    case RaceAiRecord::kDrive:
        RaceAi::Drive(context, dt, true);
        RaceAi::CheckStuck(context, dt);
        break;
    case RaceAiRecord::kRecover:
        RaceAi::Recover(context, dt);
        break;
    default:
        // An unknown state restarts the car.
        ai.state = RaceAiRecord::kStart;
        break;
    }

    // Not checked while starting, or for an AI-controlled car that has already recovered 4 or more
    // times. A stalled car is put back at the furthest node it reached, with its stuck and recover
    // timers cleared.
    if (ai.state != RaceAiRecord::kStart && !(car.aiControlled != 0 && car.recoveryCount >= 4) &&
        RaceAi::CarHasStalled(m_routeProgress[car.Id()], ai.node, m_nodeCount, dt)) {
        RaceAi::PlaceCar(car, RaceAi::PoseOnRoute(m_raceLine, m_routeProgress[car.Id()].furthestNode));
        ai.state = RaceAiRecord::kDrive;
        ai.stuckTime = 0.0f;
        ai.recoverTime = 0.0f;
        car.lastRecoveryTime = context.now;
    }

    if (ai.laneTimer > 0.0f) {
        ai.laneTimer -= dt;
    } else if (!m_laneTable.empty()) {
        // The look-ahead node is clamped into the table, so a negative or past-the-end node reads
        // the first or last entry.
        const size_t index = std::min<size_t>(size_t(std::max(ai.lookAheadNode, 0)), m_laneTable.size() - 1);
        const float wanted = m_laneTable[index];
        m_otherPositions.clear();
        for (const CarBody* other : cars) {
            if (other != &car && other->raceAiRecord != nullptr)
                m_otherPositions.push_back(RaceAiRecord::Load(other->raceAiRecord).position);
        }
        // Only the side the lane is moving toward is tested for blocking cars.
        const bool negativeBlocked =
            wanted > ai.laneOffset && RaceAi::IsNegativeSideBlocked(ai.position, ai.lookAhead, m_otherPositions);
        const bool positiveBlocked =
            ai.laneOffset > wanted && RaceAi::IsPositiveSideBlocked(ai.position, ai.lookAhead, m_otherPositions);
        ai.laneOffset = MoveLane(ai.laneOffset, wanted, settings.laneStep, negativeBlocked, positiveBlocked);
        ai.laneTimer = 0.0f;
    }
    // The offset is clamped to the settings' range even on ticks when the lane timer holds it.
    if (ai.laneOffset < settings.minLaneOffset)
        ai.laneOffset = settings.minLaneOffset;
    else if (ai.laneOffset > settings.maxLaneOffset)
        ai.laneOffset = settings.maxLaneOffset;

    car.control.aiSteering = ShapeSteering(car.control.aiSteering, previous, settings.steeringGain);
    // The record is a local copy, so none of this tick's changes persist without this store.
    ai.Store(car.raceAiRecord);
    SendControls(ai.controllerSlot, car.control);
}
