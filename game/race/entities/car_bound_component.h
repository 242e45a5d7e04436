#pragma once
// A run-time component of a car's chassis entity that wants the car's body: car loading hands
// it over once the car is made (the car visual component takes it so). Main thread only.

struct CarBody;

class CarBoundComponent {
public:
    virtual void BindCar(CarBody& car) = 0;

protected:
    ~CarBoundComponent() = default;
};

// Hands the car to every component of its engine entity that wants it; nothing without one.
void BindCarComponents(CarBody& car);
