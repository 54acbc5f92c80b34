#pragma once
namespace platform {

// How a push on a body is read: a force or an acceleration acts over the step;
// an impulse or a velocity change acts at once. Acceleration and velocity
// change ignore the body's mass.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

}  // namespace platform
