#pragma once
// The window a pulse is shown in while the operator tests the timer or ties
// the clocks together. The rules redraw it when a pulse changed what it
// shows (before anything is logged or asked), and close it themselves on
// Esc, on the exit button and when a Timy turns out to run the wrong program.

namespace vexal {

class PulseWindow {
public:
    virtual ~PulseWindow() = default;
    // The labels show the rules' state as it stands now.
    virtual void redraw() = 0;
    // The window goes (the rules' Unload follows when it has closed).
    virtual void closeWindow() = 0;
};

}  // namespace vexal
