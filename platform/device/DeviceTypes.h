#pragma once

namespace zandor {

class TypeRegistry;

// The component types of platform/device. There are none yet: the device is reached as a world
// service (Device, ImageDownloader), not through components. Called like every module's
// registration so that one added later is not forgotten.
void registerDeviceTypes(TypeRegistry& registry);

}  // namespace zandor
