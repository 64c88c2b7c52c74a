#pragma once

#include <memory>

namespace zandor {

// An initialisation hook for a publisher's SDK. Nothing in the game calls it; a host build that
// needs one fills in SDKInit.
class SDKPlatformManager {
public:
    // Made on first use and kept for the run.
    static SDKPlatformManager& getInstance();
    void SDKInit() {}

private:
    static inline std::unique_ptr<SDKPlatformManager> _instance;
};

// A banner as a publisher's SDK would offer one. No class implements it and nothing calls it.
class Ibanner {
public:
    virtual ~Ibanner() = default;
    virtual void loadBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual bool hasBanner() = 0;
    virtual void HideBanner() = 0;
};

}  // namespace zandor
