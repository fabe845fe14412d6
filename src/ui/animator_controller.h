#pragma once
// What a panel's animator plays: named states with their lengths (seconds of game time), the
// transitions between them and the parameters the transitions test. Panels build one in code.
//
// A transition leaves its state (or any state, with an empty `from`) when all its conditions hold
// and, with `hasExitTime`, once the state has played `exitTime` of its length. Transitions are
// instant; the triggers a transition tests are used up when it fires.

#include <memory>
#include <string>
#include <vector>

namespace lumivale::ui {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float length = 0;          // seconds
  float normalizedTime = 0;  // played time / length (keeps growing on a looping state)
  bool IsName(const std::string& stateName) const { return name == stateName; }
};

// Hooks on a state, as the client's self-hiding panels use on leaving one. The controller's
// behaviours are shared by every animator that plays a copy of it.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
};

struct AnimatorState {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  std::string parameter;
  Mode mode = Mode::If;
  int threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state (never into the state already playing)
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
};

struct AnimatorParameter {
  enum class Type { Bool, Int, Trigger };
  std::string name;
  Type type = Type::Bool;
  int defaultValue = 0;
};

struct AnimatorController {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimatorParameter> parameters;
  std::string defaultState;  // the first state when empty

  AnimatorState& AddState(std::string name, float length, bool loop = false);
  AnimatorTransition& AddTransition(std::string from, std::string to);
  void AddParameter(std::string name, AnimatorParameter::Type type, int defaultValue = 0);
  const AnimatorState* findState(const std::string& name) const;

  // The popup kit's animator: "Open" (played when the panel appears) and "Close", each held once
  // played.
  static AnimatorController OpenClose(float openLength, float closeLength);
};

}  // namespace lumivale::ui
