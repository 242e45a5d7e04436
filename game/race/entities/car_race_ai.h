#pragma once
// Handing a car to the race AI and back: the car's RaceAiComponentData store holds its race-AI
// component, free until bound. Main thread only.

#include <memory>

struct CarBody;
struct Component;

// Binds the car's first free race-AI component and copies its player's controller slot into the
// race-AI record, so that the race AI races the car; false, and nothing done, without a free
// component.
bool LetRaceAiDriveCar(CarBody& car);
// The same for a car handed to the race AI (after its player's race), which it also marks
// AI-controlled.
void GiveCarRaceAi(CarBody& car);
void ActivateRaceAiComponent(const std::shared_ptr<Component>& component, CarBody& car);
// The component goes back to the car's free list, without an owner.
void ReleaseRaceAiComponent(CarBody& car, const std::shared_ptr<Component>& component);
