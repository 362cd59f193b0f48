/*
 * Keeps one platform object and one frame source in the running engine's statics and builds on
 * them what is the same on every system: checking web addresses, cropping and capturing. A capture
 * passes from SaveFrame through CaptureFrame to the frame source, and its pixels come back through
 * nested callbacks. A failure on the way ends the chain and reaches the caller's callback as a
 * failed Result.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/NullPlatform.h"
#include "engine/resources/PngEncoder.h"

namespace engine {
namespace {

struct PlatformState {
  std::unique_ptr<Platform> platform;
  Platform::FrameSource frames;
};
PlatformState& State() { return Engine::Current().Statics<PlatformState>(); }

}  // namespace

Platform& Platform::Current() {
  // Created on first use, so after Install(nullptr) the next call makes a new NullPlatform. A
  // reference from an earlier call dies when Install replaces the object.
  auto& state = State();
  if (!state.platform) state.platform = std::make_unique<NullPlatform>();
  return *state.platform;
}

void Platform::Install(std::unique_ptr<Platform> platform) { State().platform = std::move(platform); }

bool Platform::IsWebAddress(std::string_view url) {
  // The scheme is case-insensitive: "HTTPS://" is as good as "https://".
  std::string scheme(url.substr(0, url.find("://")));
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Without "://" the find fails and the scheme is the whole text; the size test then refuses a
  // bare "http".
  if ((scheme != "http" && scheme != "https") || scheme.size() == url.size()) return false;
  const size_t host = scheme.size() + 3;
  if (host >= url.size() || url[host] == '/') return false;
  return std::none_of(url.begin(), url.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

bool Platform::OpenAddress(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Error("Platform: refused to open \"" + std::string(url) +
               "\": only http and https addresses are opened");
    return false;
  }
  LaunchAddress(std::string(url));
  return true;
}

void Platform::SetFrameSource(FrameSource source) { State().frames = std::move(source); }

Result<PixelImage> Platform::Crop(const PixelImage& image, const PixelBox& area) {
  // The far edges are exclusive: x from -5 to 10 becomes 0 to 10, a copy 10 pixels wide.
  const PixelBox box{std::max(area.x0, 0), std::max(area.y0, 0), std::min(area.x1, image.width()),
                     std::min(area.y1, image.height())};
  if (box.empty()) return Fail("the area to capture lies outside the frame");
  PixelImage out(box.x1 - box.x0, box.y1 - box.y0);
  for (int y = box.y0; y < box.y1; ++y)
    std::memcpy(out.PixelAt(0, y - box.y0), image.PixelAt(box.x0, y), size_t(out.width()) * 4);
  return out;
}

void Platform::CaptureFrame(std::optional<PixelBox> area, CaptureDone done) {
  const FrameSource& frames = State().frames;
  if (!frames) {
    done(Fail("no frame to capture: nothing draws frames"));
    return;
  }
  // The source may answer after this function has returned, so the closure owns its copies of the
  // area and the callback.
  frames([area, done = std::move(done)](std::optional<PixelImage> pixels) {
    if (!pixels) {
      done(Fail("the frame could not be read back"));
      return;
    }
    if (area) {
      done(Crop(*pixels, *area));
      return;
    }
    done(std::move(*pixels));
  });
}

void Platform::SaveFrame(std::filesystem::path path, std::optional<PixelBox> area,
                         std::function<void(Result<void>)> done) {
  CaptureFrame(area, [path = std::move(path), done = std::move(done)](Result<PixelImage> frame) {
    if (!frame) {
      done(Fail(frame.error()));
      return;
    }
    done(PngEncoder::Save(*frame, path));
  });
}

}  // namespace engine
