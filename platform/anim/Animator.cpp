/*
 * Runs a state graph for one object: it holds parameter values, moves between states and calls
 * methods on the object's components as playback passes event times. Callers set parameters by
 * name or jump with play; the late frame step then calls update, which tries transitions first,
 * advances the time and fires the events passed. Parameter values sit in m_values at the same
 * index as in the graph, so the two must change together. Each state entry raises m_entries, which
 * lets event firing notice that a handler has changed the state.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {

namespace {

// A long frame over a very short looping state must not turn into thousands of event calls.
constexpr long kMaxLoopsPerUpdate = 4;

}  // namespace

// The graph is loaded and entered afresh on each call, even for an unchanged path; an empty path
// leaves the animator without a graph.
void Animator::setGraphPath(std::string path) {
    m_graphPath = std::move(path);
    setGraph(m_graphPath.empty() ? nullptr : AnimatorGraph::load(m_graphPath));
}

// The order matters: parameter values are rebuilt for the new graph before its default state is
// entered. Clearing m_reported lets the same problem be logged again for the new graph. With a
// null graph the state stays -1, which update and currentStateInfo treat as nothing to play.
void Animator::setGraph(std::shared_ptr<const AnimatorGraph> graph) {
    m_graph = std::move(graph);
    m_reported.clear();
    resetParameters();
    m_state = -1;
    if (m_graph) enter(m_graph->defaultState, 0);
}

// Slots are pushed in the graph's parameter order, so an index from findParameter is also valid in
// m_values.
void Animator::resetParameters() {
    m_values.clear();
    if (!m_graph) return;
    for (const AnimatorParameter& p : m_graph->parameters) m_values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
}

// The key decides what counts as a repeat, not the message; its prefix ("parameter", "type",
// "state") keeps problems with the same name apart. This stops a bad call made every frame from
// filling the log.
void Animator::reportOnce(const std::string& key, const std::string& message) const {
    if (m_reported.insert(key).second) Log::write(describeTracked(*this) + ": " + message);
}

// All typed setters and getters go through here. The type must match exactly, so setBool on a
// trigger is logged and ignored. A result of -1 means the caller must not touch m_values.
int Animator::parameterFor(const std::string& name, AnimatorParameterType wanted, const char* call) const {
    int index = m_graph ? m_graph->findParameter(name) : -1;
    if (index < 0) {
        reportOnce("parameter " + name, std::string(call) + ": no parameter \"" + name + "\" in " +
                                            (m_graph ? "the graph " + m_graph->source : std::string("an animator without a graph")) +
                                            "; nothing changes");
        return -1;
    }
    AnimatorParameterType type = m_graph->parameters[static_cast<std::size_t>(index)].type;
    if (type != wanted) {
        reportOnce("type " + name, std::string(call) + ": parameter \"" + name + "\" is a " +
                                       animatorParameterTypeName(type) + ", not a " + animatorParameterTypeName(wanted) +
                                       "; nothing changes");
        return -1;
    }
    return index;
}

void Animator::setFloat(const std::string& name, float value) {
    int i = parameterFor(name, AnimatorParameterType::Float, "setFloat");
    // NaN and infinity are dropped and the previous value stays; a stored NaN would make both
    // Greater and Less fail.
    if (i >= 0 && std::isfinite(value)) m_values[static_cast<std::size_t>(i)].f = value;
}

void Animator::setInteger(const std::string& name, int value) {
    int i = parameterFor(name, AnimatorParameterType::Int, "setInteger");
    if (i >= 0) m_values[static_cast<std::size_t>(i)].i = value;
}

void Animator::setBool(const std::string& name, bool value) {
    int i = parameterFor(name, AnimatorParameterType::Bool, "setBool");
    if (i >= 0) m_values[static_cast<std::size_t>(i)].b = value;
}

// The trigger stays set until a transition that tests it is taken or resetTrigger clears it.
void Animator::setTrigger(const std::string& name) {
    int i = parameterFor(name, AnimatorParameterType::Trigger, "setTrigger");
    if (i >= 0) m_values[static_cast<std::size_t>(i)].b = true;
}

void Animator::resetTrigger(const std::string& name) {
    int i = parameterFor(name, AnimatorParameterType::Trigger, "resetTrigger");
    if (i >= 0) m_values[static_cast<std::size_t>(i)].b = false;
}

float Animator::getFloat(const std::string& name) const {
    int i = parameterFor(name, AnimatorParameterType::Float, "getFloat");
    return i >= 0 ? m_values[static_cast<std::size_t>(i)].f : 0.0f;
}

int Animator::getInteger(const std::string& name) const {
    int i = parameterFor(name, AnimatorParameterType::Int, "getInteger");
    return i >= 0 ? m_values[static_cast<std::size_t>(i)].i : 0;
}

// Triggers can be read here as well as bools, so they are looked up first; anything else goes
// through parameterFor, which logs a missing name or a wrong type.
bool Animator::getBool(const std::string& name) const {
    int i = m_graph ? m_graph->findParameter(name) : -1;
    if (i >= 0 && m_graph->parameters[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger)
        return m_values[static_cast<std::size_t>(i)].b;
    i = parameterFor(name, AnimatorParameterType::Bool, "getBool");
    return i >= 0 && m_values[static_cast<std::size_t>(i)].b;
}

bool Animator::hasParameter(std::string_view name) const { return m_graph && m_graph->findParameter(name) >= 0; }

bool Animator::play(const std::string& state) { return playAt(state, 0); }

// Entering restarts the state even when it is already current. A negative or non-finite start
// becomes 0, while a start above 1 is kept. An unknown state leaves playback as it was and returns
// false.
bool Animator::playAt(const std::string& state, float normalizedTime) {
    int index = m_graph ? m_graph->findState(state) : -1;
    if (index < 0) {
        reportOnce("state " + state, "play: no state \"" + state + "\" in " +
                                         (m_graph ? "the graph " + m_graph->source : std::string("an animator without a graph")) +
                                         "; it stays in " + (m_state >= 0 ? "\"" + std::string(currentStateInfo().name) + "\"" : "no state"));
        return false;
    }
    enter(index, std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f);
    return true;
}

// The time is not wrapped: a looping state two and a quarter passes in reads 2.25. Without a
// state, or for a layer other than 0, the result is a default one.
AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    if (layer != 0) {
        reportOnce("layer " + std::to_string(layer), "an animator has one layer, 0; layer " + std::to_string(layer) +
                                                         " reads as empty");
        return {};
    }
    if (!m_graph || m_state < 0) return {};
    const AnimatorState& state = m_graph->states[static_cast<std::size_t>(m_state)];
    return {state.name, static_cast<float>(m_normalizedTime), state.length, state.loop};
}

// m_justEntered makes the next update include an event placed exactly at the start time, which the
// open lower bound in fireEvents would otherwise skip.
void Animator::enter(int state, float normalizedTime) {
    m_state = state;
    m_normalizedTime = normalizedTime;
    m_justEntered = true;
    ++m_entries;
}

// Greater and Less compare as float, taking the int or the float slot by parameter type. Equals
// and NotEquals compare the int slot with the rounded threshold, so 2.0 matches 2.
bool Animator::holds(const AnimatorCondition& condition) const {
    const Slot& value = m_values[static_cast<std::size_t>(condition.parameter)];
    bool isInt = m_graph->parameters[static_cast<std::size_t>(condition.parameter)].type == AnimatorParameterType::Int;
    float number = isInt ? static_cast<float>(value.i) : value.f;
    switch (condition.test) {
        case AnimatorCondition::Test::IsSet: return value.b;
        case AnimatorCondition::Test::IsNotSet: return !value.b;
        case AnimatorCondition::Test::Greater: return number > condition.threshold;
        case AnimatorCondition::Test::Less: return number < condition.threshold;
        case AnimatorCondition::Test::Equals: return value.i == static_cast<int>(std::lround(condition.threshold));
        case AnimatorCondition::Test::NotEquals: return value.i != static_cast<int>(std::lround(condition.threshold));
    }
    return false;
}

// Only triggers named in this transition's conditions are used up; others stay set for a later
// one. They are cleared before the new state is entered, so one trigger does not drive a second
// transition.
void Animator::take(const AnimatorTransition& transition) {
    for (const AnimatorCondition& condition : transition.conditions)
        if (m_graph->parameters[static_cast<std::size_t>(condition.parameter)].type == AnimatorParameterType::Trigger)
            m_values[static_cast<std::size_t>(condition.parameter)].b = false;
    enter(transition.to, 0);
}

// At most one transition is taken per call. Those from any state come before the current state's
// own, and within a list the first whose conditions all hold wins. A transition without conditions
// always holds, so only its exit time can delay it.
bool Animator::tryTransitions() {
    auto allHold = [&](const AnimatorTransition& t) {
        return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) { return holds(c); });
    };
    for (const AnimatorTransition& t : m_graph->anyState) {
        if (t.to == m_state && !t.canTransitionToSelf) continue;
        if (allHold(t)) {
            take(t);
            return true;
        }
    }
    for (const AnimatorTransition& t : m_graph->states[static_cast<std::size_t>(m_state)].transitions) {
        // Exit time is compared with the unwrapped time: with 0.9, a state at 0.85 waits, and a
        // looping one at 1.2 may leave.
        if (t.hasExitTime && m_normalizedTime < t.exitTime) continue;
        if (allHold(t)) {
            take(t);
            return true;
        }
    }
    return false;
}

void Animator::update(float seconds) {
    // Written as a negated comparison so that NaN is rejected along with negative times.
    if (!m_graph || m_state < 0 || !(seconds >= 0)) return;
    tryTransitions();
    const AnimatorState& state = m_graph->states[static_cast<std::size_t>(m_state)];
    // Normalized time per second: a 2 second state at speed 1 gains 0.5 each second. A negative
    // animator speed counts as 0, which holds the time still while transitions are still tried.
    double rate = std::max(0.0f, speed) * state.speed / state.length;
    double from = m_normalizedTime;
    m_normalizedTime = from + seconds * rate;
    // The flag is cleared before events fire, because a handler may call play and set it again for
    // the state it enters.
    bool includeFrom = std::exchange(m_justEntered, false);
    fireEvents(from, m_normalizedTime, includeFrom);
}

// An event fires when its time lies after from and up to to, so one that falls on the border of
// two updates fires once.
void Animator::fireEvents(double from, double to, bool includeFrom) {
    const AnimatorState& state = m_graph->states[static_cast<std::size_t>(m_state)];
    if (state.events.empty()) return;
    std::uint64_t entry = m_entries;
    auto passed = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
    if (!state.loop) {
        for (const AnimationEvent& event : state.events) {
            if (passed(event.time)) fire(event);
            if (m_entries != entry || !isLive()) return;   // an event moved it on
        }
        return;
    }
    long first = static_cast<long>(std::floor(from));
    long last = static_cast<long>(std::floor(to));
    // With the limit of 4, a step from 0 to pass 10 only looks at passes 7 to 10; events of
    // earlier passes are dropped.
    first = std::max(first, last - kMaxLoopsPerUpdate + 1);
    for (long loop = first; loop <= last; ++loop)
        for (const AnimationEvent& event : state.events) {
            // Event times are within one pass, so the pass number is added: going from 0.9 to 1.1,
            // an event at 0.05 is reached as 1.05 in pass 1.
            if (passed(static_cast<double>(loop) + event.time)) fire(event);
            if (m_entries != entry || !isLive()) return;
        }
}

void Animator::fire(const AnimationEvent& event) {
    // Like a message: every component of the object that has the method gets the call.
    std::vector<Component*> receivers;
    for (Component* c : object().components())
        if (c->reflectedType().findMethod(event.method)) receivers.push_back(c);
    if (receivers.empty()) {
        reportOnce("event " + event.method, "animation event " + event.method + " of state \"" +
                                                std::string(currentStateInfo().name) + "\": no component of " + object().path() +
                                                " has that method");
        return;
    }
    std::vector<Value> args;
    if (!event.argument.isNull()) args.push_back(event.argument);
    // Handlers may destroy components of this object, so the receivers are held by checked handles
    // and looked up again just before each call.
    std::vector<Ref<Component>> alive(receivers.begin(), receivers.end());
    for (const Ref<Component>& ref : alive)
        if (Component* c = ref.get()) callMethod(*c, event.method, args);
}

// The first activation keeps the state already entered, including one chosen by an earlier play.
// Later ones restart the default state unless keepStateWhenInactive is set; parameter values are
// kept either way.
void Animator::onActivate() {
    if (m_activatedBefore && !keepStateWhenInactive && m_graph) {
        m_state = -1;
        enter(m_graph->defaultState, 0);
    }
    m_activatedBefore = true;
}

void Animator::onLateFrame() { update(world().time().deltaTime()); }

// Setting "graph" by name loads it and restarts playback, while "currentState" and
// "normalizedTime" have no setter.
void Animator::describe(TypeBuilder<Animator>& type) {
    type.named("Animator")
        .property<std::string>("graph", [](const Animator& a) { return a.graphPath(); },
                               [](Animator& a, std::string path) { a.setGraphPath(std::move(path)); })
        .field("speed", &Animator::speed)
        .field("keepStateWhenInactive", &Animator::keepStateWhenInactive)
        .property<std::string>("currentState", [](const Animator& a) { return std::string(a.currentStateInfo().name); })
        .property<float>("normalizedTime", [](const Animator& a) { return a.currentStateInfo().normalizedTime; })
        .method("setFloat", &Animator::setFloat)
        .method("setInteger", &Animator::setInteger)
        .method("setBool", &Animator::setBool)
        .method("getBool", &Animator::getBool)
        .method("setTrigger", &Animator::setTrigger)
        .method("resetTrigger", &Animator::resetTrigger)
        .method("play", &Animator::play);
}

}  // namespace zandor
