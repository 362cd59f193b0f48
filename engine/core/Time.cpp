/*
 * Forwards frame timing reads and settings to Engine::Current() and keeps no state of its own; the
 * clock and both frame lengths are cast to float, and the setters store their argument as given.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {
float Time::time() { return static_cast<float>(Engine::Current().time); }
float Time::deltaTime() { return static_cast<float>(Engine::Current().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(Engine::Current().unscaledDeltaTime); }
float Time::timeScale() { return Engine::Current().timeScale; }
void Time::SetTimeScale(float scale) { Engine::Current().timeScale = scale; }
uint64_t Time::frameCount() { return Engine::Current().frameCount; }
int Time::targetFrameRate() { return Engine::Current().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Engine::Current().targetFrameRate = fps; }

}  // namespace engine
