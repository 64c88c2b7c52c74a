/*
 * Leaves the registry untouched; its parameter is unnamed because nothing reads it.
 */
#include "platform/input/InputTypes.h"

#include "platform/core/Reflection.h"

namespace zandor {

void registerInputTypes(TypeRegistry&) {}

}  // namespace zandor
