#pragma once
// Handing a car to the race AI and back: the car's RaceAiComponentData store holds its race-AI
// component, free until bound. Main thread only.

#include <memory>

struct CarBody;
struct Component;

// Binds the car's first free race-AI component, copies its player's controller slot into the
// race-AI record and marks the car AI-controlled; nothing without a free component.
void GiveCarRaceAi(CarBody& car);
void ActivateRaceAiComponent(const std::shared_ptr<Component>& component, CarBody& car);
// The component goes back to the car's free list, without an owner.
void ReleaseRaceAiComponent(CarBody& car, const std::shared_ptr<Component>& component);
