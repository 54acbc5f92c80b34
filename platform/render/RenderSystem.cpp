#include "platform/render/RenderSystem.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/log/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/GpuRenderer.h"
#include "platform/render/WindowBackend.h"

namespace platform {

struct RenderSystem::Impl {
  // Made by the window back-end once a context is attached; null headless.
  std::unique_ptr<GpuRenderer> gpu;
  bool drawing = true;
};

RenderSystem::RenderSystem() : impl_(std::make_unique<Impl>()) {}

RenderSystem::~RenderSystem() = default;

bool RenderSystem::AttachContext() {
  if (impl_->gpu) return true;
  std::string error;
  const WindowBackend* backend = LoadWindowBackend(&error);
  if (!backend) {
    log::Write(LogLevel::Error, "Renderer: no window back-end (" + error + ")");
    return false;
  }
  std::unique_ptr<GpuRenderer> gpu = backend->makeRenderer();
  if (!gpu || !gpu->Start()) return false;
  impl_->gpu = std::move(gpu);
  return true;
}

void RenderSystem::DetachContext() {
  if (!impl_->gpu) return;
  impl_->gpu->Release();
  impl_ = std::make_unique<Impl>();
}

bool RenderSystem::hasContext() const { return impl_->gpu != nullptr; }

int RenderSystem::drawCallsLastFrame() const {
  return impl_->gpu ? impl_->gpu->drawCallsLastFrame() : 0;
}

int RenderSystem::BuildDrawList(const Camera& camera, size_t& vertices) const {
  std::vector<DrawItem> items;
  CollectDrawItems(camera, items);
  for (const DrawItem& item : items) vertices += item.stream.size();
  return static_cast<int>(items.size());
}

void RenderSystem::SetDrawing(bool on) { impl_->drawing = on; }

void RenderSystem::Render() {
  if (!impl_->gpu || !impl_->drawing) return;
  impl_->gpu->Render();
}

bool RenderSystem::ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
  return impl_->gpu && impl_->gpu->ReadLastFrame(rgba, width, height);
}

bool RenderSystem::SaveScreenshot(const std::string& path) const {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadLastFrame(rgba, w, h)) {
    log::Write(LogLevel::Error, "Screenshot not written: no frame has been rendered");
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    log::Write(LogLevel::Error, "Screenshot not written: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace platform
