#pragma once
// A named set of input and output controls that belongs to a controller slot, and the menu
// navigation that turns its movement actions into single moves with auto-repeat.
// Lookups compare action ids and take the first match; ids need not be unique.
// Held by shared pointer.

#include "engine/platform/input_control.h"

#include <cstdint>
#include <memory>
#include <vector>

class InputContext {
public:
    struct Action {
        uint32_t id;
        std::shared_ptr<InputControl> control;
    };

    explicit InputContext(uint32_t nameId) : m_nameId(nameId) {}

    uint32_t NameId() const { return m_nameId; }

    // Append; no duplicate check.
    void AddInputAction(uint32_t actionId, std::shared_ptr<InputControl> control);
    void AddOutputAction(uint32_t actionId, std::shared_ptr<InputControl> control);

    // 0.0 / false when the id is not among the input actions. A fresh press is
    // IsActionDown and HasActionChanged together.
    float GetActionValue(uint32_t actionId) const;
    bool IsActionDown(uint32_t actionId) const;
    bool HasActionChanged(uint32_t actionId) const;
    // Set the control's value (the AI, the network, rumble levels); false when absent.
    bool SetInputValue(uint32_t actionId, float value);
    bool SetOutputValue(uint32_t actionId, float value);

    const std::vector<Action>& InputActions() const { return m_inputs; }
    const std::vector<Action>& OutputActions() const { return m_outputs; }

    // The kind code of the device that fed the context's slot in the last update.
    int32_t DeviceKind() const { return m_deviceKind; }
    void SetDeviceKind(int32_t kindCode) { m_deviceKind = kindCode; }

    // Once per game tick: sets at most one horizontal and one vertical move flag. A held
    // direction moves at once, again after half a second, then every eighth of a second.
    void UpdateMenuNavigation();
    // Once per game tick in place of UpdateMenuNavigation while the page the context navigates
    // lies under a popup that another list runs: sets no move, and a direction held now moves
    // nothing until it is let go or turned the other way, so neither a press made while the
    // popup shows nor one made in the tick it closes reaches the page beneath.
    void SuspendMenuNavigation();
    bool NavigationLeft() const { return m_left; }
    bool NavigationRight() const { return m_right; }
    bool NavigationUp() const { return m_up; }
    bool NavigationDown() const { return m_down; }

private:
    InputControl* FindInput(uint32_t actionId) const;
    // Whether a held direction moves this tick: at once when its axis has just crossed the
    // threshold (the timer restarts at half a second), else when the shared timer, counted
    // down by one tick, runs out (it restarts at an eighth of a second).
    bool Move(bool justCrossed);
    // The two axes as navigation reads them: the stick, overridden by the direction buttons.
    void ReadAxes(float& x, float& y) const;

    uint32_t m_nameId;
    std::vector<Action> m_inputs;   // in the order added
    std::vector<Action> m_outputs;
    int32_t m_deviceKind = 0;

    // Navigation state: the previous stick values, this tick's moves, the repeat timer
    // (seconds) that both axes share, and per axis the side (-1, 0, 1) of a direction held since
    // the navigation was suspended, which moves nothing while it stays on that side.
    float m_previousX = 0.0f;
    float m_previousY = 0.0f;
    int8_t m_suspendedSideX = 0;
    int8_t m_suspendedSideY = 0;
    bool m_left = false;
    bool m_right = false;
    bool m_up = false;
    bool m_down = false;
    float m_repeatTimer = 0.0f;
};
