#include "l4/interaction/L4_TaskComponent.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

template <class F>
F OrNothing(F f, F nothing) {
  return f ? std::move(f) : std::move(nothing);
}

}  // namespace

void L4_TaskComponent::AddAnimationTask(const std::string& tag, float duration, float waitTime, float cycle,
                                        float startValue, float endValue, L4_EasingFunc animationFunc,
                                        std::function<void()> readyAction, std::function<void()> firstAction,
                                        std::function<void(float)> runningAction,
                                        std::function<void()> finishAction) {
  auto task = std::make_shared<TaskBase>();
  task->type = TaskType::Animation;
  task->tag = tag;
  task->waitTime = waitTime;
  task->duration = duration;
  task->cycle = cycle;
  task->startValue = startValue;
  task->changeValue = endValue - startValue;
  task->animationFunc = animationFunc ? animationFunc : L4_Easing::Empty;
  task->onReady = OrNothing<std::function<void()>>(std::move(readyAction), [] {});
  task->onStart = OrNothing<std::function<void()>>(std::move(firstAction), [] {});
  task->onUpdate = OrNothing<std::function<void(float)>>(std::move(runningAction), [](float) {});
  task->onFinished = OrNothing<std::function<void()>>(std::move(finishAction), [] {});
  Enqueue(std::move(task));
}

void L4_TaskComponent::AddWaitTask(const std::string& tag, float waitTime, std::function<void()> firstAction,
                                   std::function<void()> finishAction) {
  auto task = std::make_shared<TaskBase>();
  task->type = TaskType::Wait;
  task->tag = tag;
  task->waitTime = waitTime;
  task->onStart = OrNothing<std::function<void()>>(std::move(firstAction), [] {});
  task->onFinished = OrNothing<std::function<void()>>(std::move(finishAction), [] {});
  Enqueue(std::move(task));
}

void L4_TaskComponent::Enqueue(TaskPtr task) {
  addTask = task;
  const std::string tag = task->tag;
  auto& list = taskList[tag];
  list.push_back(std::move(task));
  if (list.size() == 1) TaskStart(tag);
}

void L4_TaskComponent::TaskStart(const std::string& tag) {
  auto it = taskList.find(tag);
  if (it == taskList.end() || it->second.empty()) return;
  // A copy of the owner: a callback below may cancel the tag and empty its list.
  TaskPtr first = it->second.front();
  if (first->type == TaskType::Animation) {
    if (first->waitTime == 0) {
      TaskFirstAction(first);
    } else {
      StartTaskRoutine(tag, TaskReadyAction(first));
    }
  } else {
    first->onStart();
    if (first->cancelled) return;
    StartTaskRoutine(tag, TaskWaitAction(first));
  }
}

void L4_TaskComponent::TaskFirstAction(const TaskPtr& task) {
  task->onStart();
  if (task->cancelled) return;
  task->startTimeSec = engine::Time::time();
  StartTaskRoutine(task->tag, TaskRunningAction(task));
}

void L4_TaskComponent::StartTaskRoutine(const std::string& tag, engine::Routine routine) {
  // The tag has a record before the routine's first step runs, so that a callback in that step
  // which cancels the tag is not ignored as "a tag that never had a routine".
  routineList.try_emplace(tag);
  engine::RoutineHandle handle = StartRoutine(std::move(routine));
  // The record names the routine that is actually running for the tag. When the routine
  // already ended inside its first step (a task of duration 0 or less), the step may have
  // started the tag's next task, whose routine is now the one running; recording the finished
  // routine over it would leave that follow-on routine out of reach of a later TaskCancel.
  if (handle.IsRunning()) routineList[tag] = handle;
}

engine::Routine L4_TaskComponent::TaskReadyAction(TaskPtr task) {
  task->onReady();
  if (task->cancelled) co_return;
  co_await engine::WaitSeconds{task->waitTime};
  TaskFirstAction(task);
}

engine::Routine L4_TaskComponent::TaskRunningAction(TaskPtr task) {
  for (;;) {
    const float now = engine::Time::time();
    if (!(now < task->startTimeSec + task->duration)) {
      TaskFinishAction(task);
      co_return;
    }
    const float value =
        task->animationFunc(now - task->startTimeSec, task->startValue, task->changeValue, task->duration);
    task->onUpdate(value);
    if (task->cancelled) co_return;
    if (task->cycle == 0) {
      co_await engine::NextFrame{};
    } else {
      const float rest = task->startTimeSec + task->duration - now;
      TaskRunningAction_restTime = rest;
      const float wait = rest < task->cycle ? rest : task->cycle;
      co_await engine::WaitSeconds{wait};
      co_await engine::NextFrame{};
    }
  }
}

void L4_TaskComponent::TaskFinishAction(const TaskPtr& task) {
  task->onUpdate(task->animationFunc(task->duration, task->startValue, task->changeValue, task->duration));
  if (task->cancelled) return;
  task->onFinished();
  // A cancel inside onFinished already gave the tag a fresh list, and a task added after it has
  // been started by its own adding call: starting the list's head here would start it twice.
  if (task->cancelled) return;
  if (auto it = taskList.find(task->tag); it != taskList.end()) {
    auto& list = it->second;
    if (auto pos = std::find(list.begin(), list.end(), task); pos != list.end()) list.erase(pos);
  }
  TaskStart(task->tag);
}

engine::Routine L4_TaskComponent::TaskWaitAction(TaskPtr task) {
  co_await engine::WaitSeconds{task->waitTime};
  task->onFinished();
  if (task->cancelled) co_return;
  if (auto it = taskList.find(task->tag); it != taskList.end()) {
    auto& list = it->second;
    if (auto pos = std::find(list.begin(), list.end(), task); pos != list.end()) list.erase(pos);
  }
  TaskStart(task->tag);
}

void L4_TaskComponent::TaskCancel(const std::string& tag) {
  auto record = routineList.find(tag);
  if (record == routineList.end()) return;
  const engine::RoutineHandle handle = record->second;
  StopRoutine(handle);
  // The dropped tasks stay alive as long as a routine or a running callback still holds them.
  std::vector<TaskPtr> dropped = std::exchange(taskList[tag], {});
  for (auto& task : dropped) task->cancelled = true;
}

void L4_TaskComponent::TaskAllClear() {
  auto routines = std::exchange(routineList, {});
  auto lists = std::exchange(taskList, {});
  for (auto& [tag, list] : lists)
    for (auto& task : list) task->cancelled = true;
  for (auto& [tag, handle] : routines) StopRoutine(handle);
}

void L4_TaskComponent::AddMoveTask(float duration, engine::Vec3 endPosition, L4_EasingFunc animationFunc,
                                   std::function<void()> finishAction) {
  assert(finishAction && "AddMoveTask needs a finishAction");
  TaskCancel("Internal_MoveX");
  TaskCancel("Internal_MoveY");
  TaskCancel("Internal_MoveZ");
  // The updates capture this component: the tasks that hold them belong to it and die with it.
  engine::Transform& tf = transform();
  AddAnimationTask("Internal_MoveX", duration, 0, 0, tf.localPosition().x, endPosition.x, animationFunc, {},
                   {}, [this](float v) {
                     engine::Vec3 p = transform().localPosition();
                     transform().SetLocalPosition({v, p.y, p.z});
                   });
  AddAnimationTask("Internal_MoveY", duration, 0, 0, tf.localPosition().y, endPosition.y, animationFunc, {},
                   {}, [this](float v) {
                     engine::Vec3 p = transform().localPosition();
                     transform().SetLocalPosition({p.x, v, p.z});
                   });
  AddAnimationTask(
      "Internal_MoveZ", duration, 0, 0, tf.localPosition().z, endPosition.z, animationFunc, {}, {},
      [this](float v) {
        engine::Vec3 p = transform().localPosition();
        transform().SetLocalPosition({p.x, p.y, v});
      },
      std::move(finishAction));
}

void L4_TaskComponent::AddMoveTaskBySpeed(float speed, engine::Vec3 endPosition, L4_EasingFunc animationFunc,
                                          std::function<void()> finishAction) {
  const engine::Vec3 p = transform().localPosition();
  const float dx = endPosition.x - p.x;
  const float dy = endPosition.y - p.y;
  // The sum is formed in single precision and the root and the division in double, the result
  // rounded to single: durations then match to the last bit wherever this code runs.
  const float dx2 = dx * dx;
  const float dy2 = dy * dy;
  const float sum = dx2 + dy2;
  const double distance = std::sqrt(static_cast<double>(sum));
  const float duration = static_cast<float>(std::fabs(distance / static_cast<double>(speed)));
  AddMoveTask(duration, endPosition, animationFunc, std::move(finishAction));
}
