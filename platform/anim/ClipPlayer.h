#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zandor {

struct ClipInfo {
    std::string name;
    float length = 1;   // seconds, > 0
    bool loop = false;

    static void describe(TypeBuilder<ClipInfo>& type);
};

// Plays named clips one at a time, for the objects that ask for a clip by name ("up", "down")
// rather than driving a state graph. A clip plays for its length on scaled frame time, then stops
// (a looping clip plays until it is stopped or another is played). Playing the clip that is
// already playing does not rewind it. A disabled player stands still; with playAutomatically it
// starts its default clip each time it becomes active.
class ClipPlayer final : public Component {
public:
    std::vector<ClipInfo> clips;
    std::string defaultClip;
    bool playAutomatically = true;

    // False for a clip it does not have (logged once per name; what was playing goes on).
    bool play(const std::string& clip);
    void stop();

    bool isPlaying() const { return m_playing >= 0; }
    bool isPlaying(const std::string& clip) const;
    // The clip playing, or the last one played; empty before the first.
    std::string currentClip() const;
    float time() const { return m_time; }   // seconds into the current clip
    float normalizedTime() const;

    static void describe(TypeBuilder<ClipPlayer>& type);

protected:
    void onActivate() override;
    void onFrame() override;

private:
    int find(const std::string& clip) const;

    int m_playing = -1;
    int m_last = -1;
    float m_time = 0;
    std::vector<std::string> m_reported;
};

}  // namespace zandor
