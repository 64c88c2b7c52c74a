#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace zandor::testing {

// A component that writes each lifecycle step it receives into a shared journal, as
// "name:step", so a test can compare the order with the one it expects.
class Recorder : public Component {
public:
    static inline std::vector<std::string>* journal = nullptr;
    bool recordFrames = false;
    int frames = 0;
    int fixedSteps = 0;

    static void describe(TypeBuilder<Recorder>& type) {
        type.named("Recorder").field("frames", &Recorder::frames).method("Ping", &Recorder::Ping);
    }
    void Ping() { note("Ping"); }

protected:
    void onCreate() override { note("create"); }
    void onActivate() override { note("activate"); }
    void onStart() override { note("start"); }
    void onFixedStep() override { ++fixedSteps; }
    void onFrame() override {
        ++frames;
        if (recordFrames) note("frame");
    }
    void onDeactivate() override { note("deactivate"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* step) {
        if (journal) journal->push_back(object().name() + ":" + step);
    }
};

}  // namespace zandor::testing
