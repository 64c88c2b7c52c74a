#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace zandor {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
const char* animatorParameterTypeName(AnimatorParameterType type);   // "float", "int", ...

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// One test of a parameter. Bools and triggers: IsSet (true, or a trigger not yet used) or IsNotSet.
// Floats: Greater, Less. Ints: Greater, Less, Equals, NotEquals.
struct AnimatorCondition {
    enum class Test { IsSet, IsNotSet, Greater, Less, Equals, NotEquals };
    int parameter = 0;   // index into AnimatorGraph::parameters
    Test test = Test::IsSet;
    float threshold = 0;
};

// A move to another state, taken on the first update in which every condition holds and, with an
// exit time, the state's normalised time has reached it. Triggers its conditions test are used up.
// Moves are instant: states do not blend.
struct AnimatorTransition {
    int to = 0;   // index into AnimatorGraph::states
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalised time of the state it leaves
    bool canTransitionToSelf = true;   // from any state: may restart the state it leads to
};

// A call by method name on the animator's object when the state's playback passes `time`.
struct AnimationEvent {
    float time = 0;   // normalised, 0..1; once per loop for looping states
    std::string method;
    Value argument;   // null: the method takes no argument
};

struct AnimatorState {
    std::string name;
    float length = 1;   // seconds at speed 1, > 0
    bool loop = false;
    float speed = 1;    // >= 0, times the animator's speed
    std::vector<AnimationEvent> events;   // by time
    std::vector<AnimatorTransition> transitions;
};

// The state graph of an animator, one layer: parameters, states, the state it starts in, and
// transitions that may be taken from any state (tested before the current state's own). Content
// writes it as JSON:
//
//   { "parameters": [ {"name": "State_ID", "type": "float", "default": 0},
//                     {"name": "Hitted_1", "type": "trigger"} ],
//     "defaultState": "Idle",
//     "states": [ {"name": "Idle", "length": 1.2, "loop": true,
//                  "events": [ {"time": 0.5, "method": "Footstep", "argument": 1} ],
//                  "transitions": [ {"to": "Walk", "exitTime": 0.9,
//                                    "conditions": [ {"parameter": "State_ID", "greater": 0.5} ]} ]},
//                 ... ],
//     "anyState": [ {"to": "Hitted_1", "conditions": [ {"parameter": "Hitted_1"} ]} ] }
//
// A condition is {"parameter": P} (a bool that is true, a trigger that is set), {"parameter": P,
// "is": false}, or one of "greater", "less", "equals", "notEquals" with a number.
struct AnimatorGraph {
    std::string source;   // the file it came from, for messages
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> anyState;

    int findState(std::string_view name) const;       // -1 when there is none
    int findParameter(std::string_view name) const;   // -1 when there is none

    struct Parsed {
        std::shared_ptr<const AnimatorGraph> graph;   // null when nothing usable was found
        // One line per problem, naming the source and the place ("states[2].transitions[0].to").
        // What a problem names is left out (a transition to an unknown state, a condition on an
        // unknown parameter drops its transition); the rest of the graph stands.
        std::vector<std::string> problems;
    };
    static Parsed parse(std::string_view json, std::string source);

    // Reads "animators/terrorist.json" below Resources::global().contentRoot(), once per path:
    // every animator naming it shares the graph. Problems go to the log once, at the first read;
    // a file that cannot be read or parsed gives null.
    static std::shared_ptr<const AnimatorGraph> load(std::string_view contentPath);
    static void clearCache();
};

}  // namespace zandor
