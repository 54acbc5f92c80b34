#pragma once
// How the on-screen stick behaves; the joystick settings and the saved stick
// state name one.
namespace qv {

enum class JoyStickStyle : int { SKARVEL = 0, STATIC = 1, MIRTHAVOLEN = 2, EXTRA = 3 };

}  // namespace qv
