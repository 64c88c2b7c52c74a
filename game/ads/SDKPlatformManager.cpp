/*
 * Builds the shared object when the static pointer is still empty.
 */
#include "game/ads/SDKPlatformManager.h"

namespace zandor {

SDKPlatformManager& SDKPlatformManager::getInstance() {
    if (!_instance) _instance = std::make_unique<SDKPlatformManager>();
    return *_instance;
}

}  // namespace zandor
