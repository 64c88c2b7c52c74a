#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorGraph.h"
#include "platform/core/Component.h"

namespace zandor {

struct AnimatorStateInfo {
    std::string_view name;      // the graph's own name of the state, valid while the animator keeps
                                // that graph; empty without a graph
    float normalizedTime = 0;   // 0 at the start of the state, 1 after one length; it keeps growing
                                // past 1 (a looping state's whole part counts the loops)
    float length = 0;           // seconds
    bool loop = false;

    bool isName(std::string_view state) const { return !name.empty() && name == state; }
};

// Plays a state graph (AnimatorGraph): parameters set by name, one current state whose normalised
// time runs with the scaled frame time, transitions taken when their conditions hold, and animation
// events that call methods by name on the animator's object.
//
// It steps in the late-frame step, after every frame step, timed call and step routine of the frame
// has set its parameters; so a trigger set in a frame moves the state in that same frame. A
// disabled animator stands still. When it is enabled again it starts over from the default state
// (its parameters keep their values), unless keepStateWhenInactive is set.
//
// Names the graph does not have (parameters, states) are logged once per animator and name, and
// change nothing: a parameter set every frame does not flood the log.
class Animator final : public Component {
public:
    float speed = 1;                  // >= 0; times every state's own speed
    bool keepStateWhenInactive = false;

    // The content path of its graph ("animators/terrorist.json"); setting it loads the graph.
    const std::string& graphPath() const { return m_graphPath; }
    void setGraphPath(std::string path);
    // A graph made in code; resets the parameters and enters its default state.
    void setGraph(std::shared_ptr<const AnimatorGraph> graph);
    const std::shared_ptr<const AnimatorGraph>& graph() const { return m_graph; }

    void setFloat(const std::string& name, float value);
    void setInteger(const std::string& name, int value);
    void setBool(const std::string& name, bool value);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    // Unknown names read as 0 or false (and are logged like the setters).
    float getFloat(const std::string& name) const;
    int getInteger(const std::string& name) const;
    bool getBool(const std::string& name) const;   // a bool, or a trigger that is set
    bool hasParameter(std::string_view name) const;

    // Enters the state at once, at that normalised time; false (logged, nothing changed) for a
    // state the graph does not have.
    bool play(const std::string& state);
    bool playAt(const std::string& state, float normalizedTime);

    // Layer 0 is the only layer; other layers are logged and read as empty.
    AnimatorStateInfo currentStateInfo(int layer = 0) const;

    // One step of `seconds` of the animator's time (the late-frame step passes the frame time).
    void update(float seconds);

    static void describe(TypeBuilder<Animator>& type);

protected:
    void onActivate() override;
    void onLateFrame() override;

private:
    struct Slot {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    // The parameter's index, or -1 after logging (once) why it cannot be used as `wanted`.
    int parameterFor(const std::string& name, AnimatorParameterType wanted, const char* call) const;
    void reportOnce(const std::string& key, const std::string& message) const;
    void resetParameters();
    void enter(int state, float normalizedTime);
    bool holds(const AnimatorCondition& condition) const;
    bool tryTransitions();
    void take(const AnimatorTransition& transition);
    void fireEvents(double from, double to, bool includeFrom);
    void fire(const AnimationEvent& event);

    std::string m_graphPath;
    std::shared_ptr<const AnimatorGraph> m_graph;
    std::vector<Slot> m_values;
    int m_state = -1;
    double m_normalizedTime = 0;
    bool m_justEntered = false;       // events at the entry time have not fired yet
    std::uint64_t m_entries = 0;      // counts state entries, so events can tell the state changed
    bool m_activatedBefore = false;
    mutable std::set<std::string> m_reported;
};

}  // namespace zandor
