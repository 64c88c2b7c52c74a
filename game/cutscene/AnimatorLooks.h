#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zandor {

class Animator;

// What an image looks like in one state of its animator: its alpha runs from `from` at the
// state's start to `to` after one length of it.
struct AlphaInState {
    std::string state;
    float from = 0;
    float to = 0;

    static void describe(TypeBuilder<AlphaInState>& type);
};

// Fades the Image of its object as the animator on the same object moves through its states:
// the screen-wide fade of the cutscene. States it does not list leave the alpha as it is.
class StateAlpha final : public Component {
public:
    std::vector<AlphaInState> states;

    static void describe(TypeBuilder<StateAlpha>& type);

protected:
    void onLateFrame() override;
};

// Which model a figure shows in one state of its animator; an empty name hides it.
struct ModelInState {
    std::string state;
    std::string model;

    static void describe(TypeBuilder<ModelInState>& type);
};

// Puts the Model of its object in the pose the animator's state calls for (sitting, jumping,
// falling, standing): the poses are whole models, so a state change swaps the model.
class StateModel final : public Component {
public:
    std::vector<ModelInState> states;

    static void describe(TypeBuilder<StateModel>& type);

protected:
    void onLateFrame() override;
};

}  // namespace zandor
