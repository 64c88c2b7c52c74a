#pragma once

namespace zandor {

class TypeRegistry;

// The small motion behaviours the scenes attach to UI elements and props: slides, fades, hover
// growth, spinners, the finger-turned camera, followers and the touch kit's compatibility switch.
void registerMotionTypes(TypeRegistry& registry);

}  // namespace zandor
