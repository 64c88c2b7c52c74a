#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zandor {

class AudioSource;

// A dead body: it cries out once and is removed after deadTime seconds.
class TerroristDead final : public Component {
public:
    Ref<AudioSource> Audios;
    float deadTime = 3;
    std::vector<std::string> DeadSounds;   // clip names; one is chosen at random

    static void describe(TypeBuilder<TerroristDead>& type);

protected:
    void onStart() override;
};

}  // namespace zandor
