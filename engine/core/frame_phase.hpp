#pragma once

namespace engine {

// The points in a frame where engine modules (window, physics, tweens, interface, renderer)
// plug their work into the frame loop (World::AddSystem); a module's state for one world is a
// WorldExtension. The full order is written once, in World::Step.
enum class FramePhase {
    InputPoll,      // backends queue raw input before it is applied
    Physics,        // inside each fixed step, after the fixed updates
    Contacts,       // inside each fixed step, after the physics step: contact and trigger hooks
    Tweens,         // after frame updates, sequences and delayed calls
    InterfaceKeys,  // after late updates: the interface's key handling
    Effects,        // particles and trails move, just before they are drawn
    Render,         // drawing, before end-of-frame sequences
    Count
};

}  // namespace engine
