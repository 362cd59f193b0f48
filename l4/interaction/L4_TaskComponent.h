#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "l4/interaction/L4_Easing.h"

// The framework's base component for everything that waits or animates. It runs named queues of
// tasks on the frame loop: tasks of one tag run one after another in the order they were added,
// tasks of different tags run side by side. A wait task calls back after a number of seconds; an
// animation task, after an optional delay, reports the value of an easing curve every frame (or
// every `cycle` seconds), then the value at the end of the curve, then calls back.
//
// Derived components use it as their base:
//   class L4_LayoutBase : public engine::ComponentT<L4_LayoutBase, L4_TaskComponent> { ... };
// A copy (Instantiate) keeps none of the original's tasks: its queues start empty.
class L4_TaskComponent : public engine::ComponentT<L4_TaskComponent> {
 public:
  L4_TaskComponent() = default;
  L4_TaskComponent(const L4_TaskComponent& other) : engine::ComponentT<L4_TaskComponent>(other) {}

  const char* TypeName() const override { return "L4_TaskComponent"; }

  // Queues an animation task on `tag`; on an idle tag it starts inside this call (with
  // waitTime 0: its onStart and first update have run when the call returns). Missing callbacks
  // do nothing; a missing curve is L4_Easing::Empty.
  void AddAnimationTask(const std::string& tag, float duration, float waitTime = 0, float cycle = 0,
                        float startValue = 0, float endValue = 0, L4_EasingFunc animationFunc = nullptr,
                        std::function<void()> readyAction = {}, std::function<void()> firstAction = {},
                        std::function<void(float)> runningAction = {},
                        std::function<void()> finishAction = {});
  // Queues a wait task: onStart when it becomes the tag's active task, onFinished after
  // waitTime seconds.
  void AddWaitTask(const std::string& tag, float waitTime, std::function<void()> firstAction = {},
                   std::function<void()> finishAction = {});
  // Stops the tag's active task and drops every queued one, without calling any of their
  // callbacks. A tag that never started a routine is left alone.
  void TaskCancel(const std::string& tag);
  // Stops every tag's routine and forgets every queue, without callbacks.
  void TaskAllClear();
  // Moves this node's local position to endPosition over `duration`, one animation task per
  // axis; a move in progress stops where it is. finishAction is required.
  void AddMoveTask(float duration, engine::Vec3 endPosition, L4_EasingFunc animationFunc,
                   std::function<void()> finishAction);
  // The same at `speed` local units per second (non-zero) over the distance in x and y.
  void AddMoveTaskBySpeed(float speed, engine::Vec3 endPosition, L4_EasingFunc animationFunc,
                          std::function<void()> finishAction);

 private:
  enum class TaskType : int32_t { Wait = 0, Animation = 1 };

  struct TaskBase {
    TaskType type = TaskType::Wait;
    std::string tag;
    float startTimeSec = 0;
    float waitTime = 0;
    float duration = 0;
    float cycle = 0;
    float startValue = 0;
    float changeValue = 0;
    L4_EasingFunc animationFunc = nullptr;
    std::function<void()> onReady = [] {};
    std::function<void()> onStart = [] {};
    std::function<void(float)> onUpdate = [](float) {};
    std::function<void()> onFinished = [] {};
    // Set when a cancel or a clear drops the task. A callback may cancel the very tag whose task
    // is calling it; the steps check this after every callback so that a dropped task never
    // calls anything again and never starts its successor a second time.
    bool cancelled = false;
  };
  using TaskPtr = std::shared_ptr<TaskBase>;

  void Enqueue(TaskPtr task);
  void TaskStart(const std::string& tag);
  void TaskFirstAction(const TaskPtr& task);
  void TaskFinishAction(const TaskPtr& task);
  // Starts a routine for the task's tag and records it in routineList.
  void StartTaskRoutine(const std::string& tag, engine::Routine routine);
  // The routines take the task by value: a shared owner keeps it (and its callbacks) alive while
  // they run, even when a callback cancels the tag and the lists let go of it.
  engine::Routine TaskReadyAction(TaskPtr task);
  engine::Routine TaskRunningAction(TaskPtr task);
  engine::Routine TaskWaitAction(TaskPtr task);

  std::map<std::string, std::vector<TaskPtr>> taskList;
  std::map<std::string, engine::RoutineHandle> routineList;
  TaskPtr addTask;
  float TaskRunningAction_restTime = 0;
};
