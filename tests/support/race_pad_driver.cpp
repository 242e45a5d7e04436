#include "tests/support/race_pad_driver.h"

#include "game/app/record_fields.h"
#include "game/race/car_body.h"
#include "game/race/vehicle_component_data.h"
#include "host/input/xinput.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far ahead the stick aims: a base distance plus a part of the speed.
constexpr float kAimMetres = 9.0f;
constexpr float kAimSecondsOfSpeed = 0.45f;
// Stick per unit of the aim's sideways part.
constexpr float kSteeringGain = 2.5f;
// Speeds in m/s: flat out on a straight, held to the lower one while the stick is well over.
constexpr float kStraightSpeed = 40.0f;
constexpr float kTurnSpeed = 17.0f;
constexpr float kTurnStick = 0.35f;
constexpr float kBrakeMargin = 3.0f;
// Nodes searched ahead of the last nearest one.
constexpr std::size_t kSearchNodes = 6;

float3 Flat(const float3& v)
{
    return {v.x, 0.0f, v.z};
}

}  // namespace

RacePadDriver::RacePadDriver(std::vector<float3> raceLine, uint32_t pad) : m_line(std::move(raceLine)), m_pad(pad)
{
    if (m_line.size() > 1 && LengthSq(m_line.front() - m_line.back()) < 1e-4f)
        m_line.pop_back();
}

std::size_t RacePadDriver::NearestNode(const float3& position)
{
    const std::size_t count = m_line.size();
    const std::size_t first = m_placed ? m_node : 0;
    const std::size_t span = m_placed ? std::min(kSearchNodes, count) : count;
    float best = std::numeric_limits<float>::max();
    for (std::size_t k = 0; k < span; ++k) {
        const std::size_t node = (first + k) % count;
        const float d = LengthSq(Flat(m_line[node] - position));
        if (d < best) {
            best = d;
            m_node = node;
        }
    }
    m_placed = true;
    return m_node;
}

float3 RacePadDriver::PointAhead(std::size_t node, float distance) const
{
    const std::size_t count = m_line.size();
    for (std::size_t k = 0; k < count; ++k) {
        const float3& a = m_line[(node + k) % count];
        const float3& b = m_line[(node + k + 1) % count];
        const float length = Length(Flat(b - a));
        if (length >= distance && length > 0.0f)
            return a + (b - a) * (distance / length);
        distance -= length;
    }
    return m_line[node];
}

void RacePadDriver::Steer(const CarBody& car)
{
    if (car.spatialRecord == nullptr || m_line.size() < 3) {
        Release();
        return;
    }
    const uint8_t* s = car.spatialRecord;
    const float3 position = {ReadRecordF32(s), ReadRecordF32(s + 4), ReadRecordF32(s + 8)};
    // The car's forward axis is the rotation's third column.
    float3 heading = {ReadRecordF32(s + 12 + 4 * 2), 0.0f, ReadRecordF32(s + 12 + 4 * 8)};
    const float headingLength = Length(heading);
    heading = headingLength > 0.0f ? heading * (1.0f / headingLength) : float3{0.0f, 0.0f, 1.0f};
    const float speed = car.vehicleRecord != nullptr ? Length(Flat(car.vehicleRecord->linearVelocity)) : 0.0f;

    const float3 aim = PointAhead(NearestNode(position), kAimMetres + kAimSecondsOfSpeed * speed);
    float3 toAim = Flat(aim - position);
    const float aimLength = Length(toAim);
    toAim = aimLength > 0.0f ? toAim * (1.0f / aimLength) : heading;
    // The race AI's steering sense: the sideways part of the aim, full lock when it lies behind. A
    // stick to the right (positive) turns the car from +z towards -x, the side where `side` is
    // positive.
    const float side = toAim.z * heading.x - heading.z * toAim.x;
    float stick = std::clamp(side * kSteeringGain, -1.0f, 1.0f);
    if (Dot(heading, toAim) < 0.0f)
        stick = side < 0.0f ? -1.0f : 1.0f;

    const float wanted = std::fabs(stick) > kTurnStick ? kTurnSpeed : kStraightSpeed;
    XINPUT_GAMEPAD pad{};
    pad.sThumbLX = int16_t(std::lround(stick * 32767.0f));
    pad.bRightTrigger = speed < wanted ? 255 : 0;
    pad.bLeftTrigger = speed > wanted + kBrakeMargin ? 255 : 0;
    input_host::SetPadState(m_pad, pad);
}

void RacePadDriver::Release()
{
    input_host::SetPadState(m_pad, XINPUT_GAMEPAD{});
}
