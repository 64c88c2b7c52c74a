#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace zandor {

class World;

// Moves each composite model as its animator says: the model's stateId follows the animator's
// "State_ID" float, entering a state whose name starts with "Hitted_" plays the hit reaction, and
// the "Dead" state plays the fall (leaving it stands the figure up again). The animator is the
// one on the model's object or its nearest parent that has one. Run once per frame.
class AnimatorBridge {
public:
    void update(World& world);

private:
    struct Seen {
        std::string state;
        float normalizedTime = 0;
        std::uint64_t frame = 0;   // the last update that saw it
    };
    std::uint64_t m_frame = 0;
    std::unordered_map<std::uint64_t, Seen> m_seen;  // by the model's handle
};

}  // namespace zandor
