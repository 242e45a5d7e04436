/*
 * Tracks where a car is along a closed race line split into route segments: race-line stretches
 * (kind 0) and shortcut stretches (kind 1) that hold a shortcut's points beside the race-line
 * steps they bypass. BuildRouteSegments must run first. LocateCar updates a TrackPlace by
 * hill-climbing from its last step within its segment and the neighbouring ones, falling back to a
 * search of every step; LapPosition and DistanceToRejoin turn a place into a lap position in steps
 * and a negative distance left.
 */
#include "game/race/race_line_tracking.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Out-of-range indices take the nearest end point, so the step after the last point has no length.
float3 PointAt(std::span<const float3> points, int32_t i)
{
    return points[std::clamp<int32_t>(i, 0, int32_t(points.size()) - 1)];
}

// The index among [first, last] nearest to P: upwards (ties keep the lower) or downwards.
int32_t NearestIndex(std::span<const float3> points, const float3& P, int32_t first, int32_t last, bool upwards)
{
    // Strict < keeps the first of equal distances: the lower index upwards, the higher downwards.
    // An empty range returns first or last unsearched.
    int32_t best = upwards ? first : last;
    float bestDistance = FLT_MAX;
    for (int32_t n = 0; n <= last - first; ++n) {
        const int32_t i = upwards ? first + n : last - n;
        const float d = LengthSq(points[i] - P);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Squared distance of P from step k of the line, with the fraction along it.
float StepDistance(std::span<const float3> line, int32_t k, const float3& P, float& t)
{
    // Distances are squared, so the kNearEnough and kLost tests in LocateCar compare squared
    // distances.
    const StepProjection p = ProjectOntoStep(P, PointAt(line, k), PointAt(line, k + 1));
    t = p.t;
    return LengthSq(P - p.point);
}

}   // namespace

void MeasureSteps(std::span<const float3> points, int32_t first, int32_t count, std::vector<float>& lengths, float& total)
{
    // Appends count lengths for the steps after `first`, indices clamped as in PointAt, and adds
    // to total without resetting it.
    for (int32_t k = 1; k <= count; ++k) {
        const float length = Length(PointAt(points, first + k) - PointAt(points, first + k - 1));
        lengths.push_back(length);
        total += length;
    }
}

StepProjection ProjectOntoStep(const float3& P, const float3& A, const float3& B)
{
    const float3 AB = B - A;
    float t = Dot(P - A, AB) / Dot(AB, AB);
    // Values within 1e-6 of an end snap to it, and values beyond either end are clamped.
    if (t < 1e-6f)
        t = 0.0f;
    else if (t > 0.999999f)
        t = 1.0f;
    return {t, A + AB * t};
}

void RaceLineTracking::BuildRouteSegments(std::vector<float3> raceLine, std::span<const std::vector<float3>> shortcuts)
{
    m_raceLine = std::move(raceLine);
    m_raceLineSteps.clear();
    m_segments.clear();
    m_steps = std::max<int32_t>(int32_t(m_raceLine.size()) - 1, 0);
    if (m_steps == 0)
        return;
    float lapLength = 0.0f;
    MeasureSteps(m_raceLine, 0, m_steps, m_raceLineSteps, lapLength);

    std::vector<const std::vector<float3>*> usable;
    for (const auto& shortcut : shortcuts) {
        if (shortcut.size() >= 2)
            usable.push_back(&shortcut);
    }
    const auto segmentOf = [this](int32_t kind, int32_t start, int32_t end) {
        RouteSegment s;
        s.kind = kind;
        s.start = start;
        s.end = end;
        s.startPoint = m_raceLine[start];
        s.endPoint = m_raceLine[end];
        return s;
    };
    if (usable.empty()) {
        m_segments.push_back(segmentOf(0, 0, m_steps));
        return;
    }
    // The wrap-around race-line segment starts at the last shortcut's end, found downwards over
    // [1, steps]. Example: 100 steps and one shortcut from near node 20 to near node 40 give K 40,
    // J 20, R 40 and the segments 40→20 (kind 0, across the wrap) and 20→40 (kind 1).
    int32_t K = NearestIndex(m_raceLine, usable.back()->back(), 1, m_steps, false);
    for (const auto* shortcut : usable) {
        const int32_t J = NearestIndex(m_raceLine, shortcut->front(), 0, m_steps - 1, true);
        const int32_t R = NearestIndex(m_raceLine, shortcut->back(), 0, m_steps - 1, true);
        // Shortcuts that meet at one node get no race-line segment between them.
        if (J != K)
            m_segments.push_back(segmentOf(0, K, J));
        RouteSegment s = segmentOf(1, J, R);
        s.shortcut = *shortcut;
        MeasureSteps(s.shortcut, 0, int32_t(s.shortcut.size()) - 1, s.shortcutSteps, s.shortcutLength);
        MeasureSteps(m_raceLine, J, R - J, s.bypassSteps, s.bypassLength);
        m_segments.push_back(std::move(s));
        K = R;
    }
}

int32_t RaceLineTracking::SearchSegment(const RouteSegment& segment, const float3& P, int32_t& k, float& fraction,
                                        bool onShortcut, float& distance) const
{
    const bool shortcut = onShortcut && segment.shortcut.size() >= 2;
    const std::span<const float3> line = shortcut ? std::span<const float3>(segment.shortcut) : m_raceLine;
    const int32_t n = int32_t(line.size());
    const int32_t W = shortcut ? n : m_steps;
    const int32_t lo = shortcut ? 0 : segment.start;
    const int32_t hi = shortcut ? n - 1 : segment.end;
    const auto wrap = [W](int32_t i) { return i < 0 ? i + W : i >= W ? i - W : i; };
    // A window whose end is at most its start plus one is treated as running across index 0, as
    // the segment 40→20 does.
    const bool wraps = lo + 1 > hi - 1;
    // k within [first, hi - last] of the window, which may run across the line.
    const auto within = [&](int32_t i, int32_t first, int32_t last) {
        return wraps ? (lo + first <= i && i < W) || (0 <= i && i <= hi - last) : lo + first <= i && i <= hi - last;
    };

    int32_t cur = wrap(k);
    float tB = 0.0f, tC = 0.0f, tF = 0.0f;
    float dC = StepDistance(line, cur, P, tC);
    // Neighbour steps are measured only inside the window: back from lo + 1 on, forward up to hi -
    // 2; FLT_MAX keeps the climb from moving out.
    float dB = within(cur, 1, 1) ? StepDistance(line, wrap(cur - 1), P, tB) : FLT_MAX;
    float dF = within(cur, 0, 2) ? StepDistance(line, wrap(cur + 1), P, tF) : FLT_MAX;
    const auto output = [&](int32_t index, float t, float d, int32_t result) {
        k = index;
        fraction = t;
        distance = d;
        return result;
    };
    // Moves towards a strictly nearer neighbour, shifting the three distances so each move
    // measures one new step; equal distances stop the climb, and reaching the window's first or
    // last step returns kAtStart or kAtEnd.
    for (;;) {
        if (dB < dF && dB < dC) {
            if (wrap(cur - 1) == lo)
                return output(lo, tB, dB, kAtStart);
            cur = wrap(cur - 1);
            dF = dC, tF = tC;
            dC = dB, tC = tB;
            dB = StepDistance(line, wrap(cur - 1), P, tB);
        } else if (dF < dC) {
            if (wrap(cur + 1) == hi - 1)
                return output(hi - 1, tF, dF, kAtEnd);
            cur = wrap(cur + 1);
            dB = dC, tB = tC;
            dC = dF, tC = tF;
            dF = StepDistance(line, wrap(cur + 1), P, tF);
        } else {
            return output(cur, tC, dC, cur == lo ? kAtStart : cur == hi - 1 ? kAtEnd : kInside);
        }
        // Landing outside [lo + 1, hi - 2] returns kInside without writing k, fraction or
        // distance, so a caller's FLT_MAX distance stays.
        if (!within(cur, 1, 2))
            return kInside;
    }
}

bool RaceLineTracking::Search(const Candidate& c, const float3& P, TrackPlace& found, float& distance) const
{
    const RouteSegment& segment = m_segments[c.segment];
    if (c.onShortcut && segment.shortcut.size() < 2)
        return false;
    found = {c.segment, c.index, 0.0f, c.onShortcut};
    distance = FLT_MAX;
    SearchSegment(segment, P, found.pointIndex, found.stepFraction, c.onShortcut, distance);
    return true;
}

void RaceLineTracking::LocateCar(const float3& P, TrackPlace& place) const
{
    if (m_segments.empty())
        return;
    const uint32_t S = uint32_t(m_segments.size());
    // A stale segment index restarts at segment 0; neighbours wrap around the segment list.
    const uint32_t s = place.segmentIndex < S ? place.segmentIndex : 0;
    const uint32_t next = (s + 1) % S;
    const uint32_t prev = s == 0 ? S - 1 : s - 1;
    const RouteSegment& seg = m_segments[s];
    const RouteSegment& nextSeg = m_segments[next];
    const RouteSegment& prevSeg = m_segments[prev];
    // Last step index of the previous segment's shortcut; -2 without one, and Search then skips
    // that candidate.
    const int32_t prevShortcutLast = int32_t(prevSeg.shortcut.size()) - 2;

    place.segmentIndex = s;
    place.onShortcut = place.onShortcut && seg.kind == 1;
    float best = FLT_MAX;
    const int32_t r = SearchSegment(seg, P, place.pointIndex, place.stepFraction, place.onShortcut, best);
    const bool nearerEnd = LengthSq(P - seg.endPoint) <= LengthSq(P - seg.startPoint);

    // Takes the candidate when `accept` says so for its distance.
    const auto take = [&](const Candidate& c, auto accept) {
        TrackPlace found;
        float d;
        if (Search(c, P, found, d) && accept(d)) {
            place = found;
            best = d;
        }
    };
    const auto nearer = [&](float d) { return d < best; };
    // On a shortcut the neighbour's race line at the adjoining end wins once within kNearEnough,
    // even when the shortcut match is nearer; the own race-line end and, if still not near enough,
    // the neighbour's shortcut win only when strictly nearer.
    if (place.onShortcut) {
        const bool forward = r == kAtEnd || (r == kInside && nearerEnd);
        const Candidate A = forward ? Candidate{next, nextSeg.start, false} : Candidate{prev, prevSeg.end - 1, false};
        const Candidate B = forward ? Candidate{s, seg.end - 1, false} : Candidate{s, seg.start, false};
        const bool hasC = forward ? nextSeg.kind == 1 : prevSeg.kind == 1;
        const Candidate C = forward ? Candidate{next, 0, true} : Candidate{prev, prevShortcutLast, true};
        take(A, [](float d) { return d <= kNearEnough; });
        take(B, nearer);
        if (hasC && best > kNearEnough)
            take(C, nearer);
    } else if (!(r == kInside && best <= kNearEnough)) {
        const bool forward = nearerEnd && r != kAtStart;
        const Candidate A = forward ? Candidate{next, nextSeg.start, false} : Candidate{prev, prevSeg.end - 1, false};
        take(A, nearer);
        if (best > kNearEnough) {
            if (seg.kind == 0) {
                take(forward ? Candidate{next, 0, true} : Candidate{prev, prevShortcutLast, true}, nearer);
            } else {
                // A car on a kind-1 segment's race line may have crossed to its shortcut, looked
                // for at the end it heads to.
                take(forward ? Candidate{s, int32_t(seg.shortcut.size()) - 2, true} : Candidate{s, 0, true}, nearer);
                if (forward && nextSeg.kind == 1)
                    take(Candidate{next, 0, true}, nearer);
                else if (!forward && prevSeg.kind == 1)
                    take(Candidate{prev, prevShortcutLast, true}, nearer);
            }
        }
    }
    // Farther than kLost after every local candidate: a search over every step replaces the
    // result.
    if (best > kLost)
        LocateCarFull(P, place);
    if (m_segments[place.segmentIndex].kind == 0)
        place.onShortcut = false;
}

void RaceLineTracking::LocateCarFull(const float3& P, TrackPlace& place) const
{
    // Race-line steps come first, ties keeping the earlier step; shortcut steps count only when no
    // race-line step is within kNearEnough, and then only when strictly nearer.
    place.onShortcut = false;
    float best = FLT_MAX;
    const auto examine = [&](std::span<const float3> line, uint32_t segment, int32_t k, bool onShortcut) {
        float t;
        const float d = StepDistance(line, k, P, t);
        if (d < best) {
            best = d;
            place = {segment, k, t, onShortcut};
        }
    };
    for (uint32_t i = 0; i < m_segments.size(); ++i) {
        const RouteSegment& s = m_segments[i];
        // Adds a lap when the segment runs across index 0; start equal to end gives no steps.
        const int32_t count = s.end - s.start + (s.end < s.start ? m_steps : 0);
        for (int32_t n = 0; n < count; ++n)
            examine(m_raceLine, i, (s.start + n) % m_steps, false);
    }
    if (best <= kNearEnough)
        return;
    for (uint32_t i = 0; i < m_segments.size(); ++i) {
        const RouteSegment& s = m_segments[i];
        for (int32_t k = 0; s.kind == 1 && k + 1 < int32_t(s.shortcut.size()); ++k)
            examine(s.shortcut, i, k, true);
    }
}

int32_t RaceLineTracking::StepsBetween(int32_t from, int32_t to) const
{
    // % keeps the sign, so negatives wrap: with 100 steps, 90 to 10 gives -80, then 20.
    // LapPosition and DistanceToRejoin check for 0 steps first.
    const int32_t d = (to - from) % m_steps;
    return d < 0 ? d + m_steps : d;
}

float RaceLineTracking::LapPosition(const TrackPlace& place) const
{
    if (m_steps == 0)
        return 0.0f;
    const float L = float(m_steps);
    float position = float(place.pointIndex) + place.stepFraction;
    const RouteSegment* s = place.segmentIndex < m_segments.size() ? &m_segments[place.segmentIndex] : nullptr;
    // The share of the shortcut's length driven is laid over the race-line steps it bypasses: 20 m
    // of a 50 m shortcut on segment 20→40 gives 0.4 and 20 + 0.4 × 20 = 28.
    if (place.onShortcut && s != nullptr && s->kind == 1) {
        float driven = 0.0f;
        const int32_t steps = int32_t(s->shortcutSteps.size());
        for (int32_t i = 0; i < std::min(place.pointIndex, steps); ++i)
            driven += s->shortcutSteps[i];
        if (place.pointIndex >= 0 && place.pointIndex < steps)
            driven += place.stepFraction * s->shortcutSteps[place.pointIndex];
        const float share = s->shortcutLength > 0.0f ? std::clamp(driven / s->shortcutLength, 0.0f, 1.0f) : 0.0f;
        position = float(s->start) + share * float(StepsBetween(s->start, s->end));
    }
    position = std::fmod(position, L);
    return position < 0.0f ? position + L : position;
}

float RaceLineTracking::DistanceToRejoin(const TrackPlace& place) const
{
    if (place.segmentIndex >= m_segments.size() || m_steps == 0)
        return 0.0f;
    const RouteSegment& s = m_segments[place.segmentIndex];
    // Array indices past the end take the last element.
    const auto at = [](const std::vector<float>& steps, int32_t i) {
        return steps.empty() ? 0.0f : steps[std::clamp<int32_t>(i, 0, int32_t(steps.size()) - 1)];
    };
    if (place.onShortcut) {
        float driven = place.stepFraction * at(s.shortcutSteps, place.pointIndex);
        for (int32_t i = 0; i < place.pointIndex; ++i)
            driven += at(s.shortcutSteps, i);
        // Metres of shortcut still ahead, negated: -30 after 20 m of a 50 m shortcut.
        return -(s.shortcutLength - driven);
    }
    // Along the race line's own steps, which also serves segments that bypass nothing.
    const int32_t k = ((place.pointIndex % m_steps) + m_steps) % m_steps;
    float remaining = (1.0f - place.stepFraction) * m_raceLineSteps[k];
    // The rest of step k plus whole steps to the segment end: with 100 steps, segment 40→20 and k
    // 95, StepsBetween gives 25, adding steps 96 to 99 and 0 to 19.
    const int32_t steps = StepsBetween(k, s.end);
    for (int32_t m = 1; m < steps; ++m)
        remaining += m_raceLineSteps[(k + m) % m_steps];
    return -remaining;
}
