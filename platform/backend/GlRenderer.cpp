// The renderer's OpenGL 3.3 side: shaders, GPU copies of meshes and textures,
// the offscreen target, and the draw calls for the shared draw lists.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/backend/BackendParts.h"
#include "platform/input/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/GpuRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"

namespace platform {
namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat3 uNormalMat;
uniform vec4 uMainTexST;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out float vEyeDist;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vec4 eye = uView * world;
  gl_Position = uProj * eye;
  vNormal = uNormalMat * aNormal;
  vUV = aUV * uMainTexST.zw + uMainTexST.xy;
  vColor = aColor;
  vEyeDist = -eye.z;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in float vEyeDist;
uniform sampler2D uMainTex;
uniform sampler2D uRamp;
uniform vec4 uColor;
uniform vec4 uHColor;
uniform vec4 uSColor;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform int uFogMode;  // -1 off, 0 linear, 1 exp, 2 exp2
uniform vec4 uFogColor;
uniform vec3 uFogParams;  // density, start, end
out vec4 fragColor;
void main() {
  vec4 base = texture(uMainTex, vUV) * uColor * vColor;
  vec3 rgb = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    float ndl = dot(n, -uLightDir) * 0.5 + 0.5;
    float ramp = texture(uRamp, vec2(ndl, 0.5)).r;
    rgb *= mix(uSColor.rgb, uHColor.rgb, ramp) * uLightColor;
  }
  if (uFogMode >= 0) {
    float d = vEyeDist, f;
    if (uFogMode == 0) f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
    else if (uFogMode == 1) f = exp(-uFogParams.x * d);
    else f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
    rgb = mix(uFogColor.rgb, rgb, clamp(f, 0.0, 1.0));
  }
  fragColor = vec4(rgb, base.a);
}
)";
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  uint32_t slot = 0, generation = 0;
  uint64_t version = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint32_t slot = 0, generation = 0;
  uint64_t version = 0;
};

void Upload(GLfloat* dst, const Matrix4x4& m) { std::memcpy(dst, m.m, sizeof(m.m)); }

// Inverse-transpose of the upper 3x3, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& model, GLfloat out[9]) {
  Matrix4x4 inv = model.inverse();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv(c, r);
}

class GlRenderer final : public GpuRenderer {
 public:
  bool Start() override { return Build(); }

  void Release() override {
    for (auto& [k, g] : meshes) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ebo);
    }
    for (auto& [k, g] : textures) glDeleteTextures(1, &g.id);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    glDeleteVertexArrays(1, &streamVao);
    glDeleteBuffers(1, &streamVbo);
    glDeleteProgram(program);
    meshes.clear();
    textures.clear();
    uniforms.clear();
    fbo = colorRb = depthRb = streamVao = streamVbo = program = 0;
    frameDrawn = false;
  }

  int drawCallsLastFrame() const override { return drawCalls; }

  void Render() override {
    drawCalls = 0;
    Purge();
    EnsureTarget(Screen::renderWidth(), Screen::renderHeight());
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, fbWidth, fbHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    glUniform1i(U("uMainTex"), 0);
    glUniform1i(U("uRamp"), 1);
    for (Camera* cam : Camera::allCameras()) RenderCamera(*cam);
    RenderOverlay();
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    DrawDebugConsole(fbWidth, fbHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // Scale the frame up to the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, fbWidth, fbHeight, 0, 0, Screen::width(), Screen::height(),
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frameDrawn = true;
  }

  bool ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const override {
    if (!frameDrawn) return false;
    width = fbWidth;
    height = fbHeight;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; images run top-down.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
      std::memcpy(&rgba[static_cast<size_t>(y) * row],
                  &raw[static_cast<size_t>(height - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // screenshots are opaque
    return true;
  }

 private:
  GLuint program = 0;
  GLuint fbo = 0, colorRb = 0, depthRb = 0;
  int fbWidth = 0, fbHeight = 0;
  bool frameDrawn = false;
  GLuint streamVao = 0, streamVbo = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture2D*, GpuTexture> textures;
  // Keyed by the address of the literal naming the uniform: one lookup per call site.
  std::unordered_map<const char*, GLint> uniforms;
  int drawCalls = 0;

  GLint U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    GLint loc = glGetUniformLocation(program, name);
    uniforms[name] = loc;
    return loc;
  }

  static GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char buf[1024];
      glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
      log::Write(LogLevel::Error, std::string("Renderer: shader does not compile: ") + buf);
      glDeleteShader(s);
      return 0;
    }
    return s;
  }

  bool Build() {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      log::Write(LogLevel::Error, "Renderer: shader program does not link");
      return false;
    }
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    SetLayout();
    glBindVertexArray(0);
    return true;
  }

  static void SetLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          (void*)offsetof(Vertex, color));
  }

  void EnsureTarget(int w, int h) {
    if (fbo && w == fbWidth && h == fbHeight) return;
    if (!fbo) glGenFramebuffers(1, &fbo);
    if (!colorRb) glGenRenderbuffers(1, &colorRb);
    if (!depthRb) glGenRenderbuffers(1, &depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    fbWidth = w;
    fbHeight = h;
    frameDrawn = false;
  }

  GpuMesh* MeshFor(const Mesh& m) {
    GpuMesh& g = meshes[&m];
    if (g.vao && g.slot == m.handleSlot() && g.generation == m.handleGeneration() &&
        g.version == m.version())
      return &g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    std::vector<Vertex> verts;
    const auto& p = m.vertices();
    const auto& n = m.normals();
    const auto& uv = m.uv();
    const auto& c = m.colors32();
    verts.reserve(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
      Vertex v = MakeVertex(p[i], i < n.size() ? n[i] : Vector3(),
                            i < uv.size() ? uv[i] : Vector2(), Color::white());
      if (i < c.size()) std::memcpy(v.color, &c[i], 4);
      verts.push_back(v);
    }
    std::vector<GLuint> idx;
    const auto& t = m.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      bool valid = true;
      for (int k = 0; k < 3; ++k) valid &= t[i + k] >= 0 && t[i + k] < m.vertexCount();
      if (valid)
        idx.insert(idx.end(), {static_cast<GLuint>(t[i]), static_cast<GLuint>(t[i + 1]),
                               static_cast<GLuint>(t[i + 2])});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)),
                 verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)),
                 idx.data(), GL_STATIC_DRAW);
    SetLayout();
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(idx.size());
    g.slot = m.handleSlot();
    g.generation = m.handleGeneration();
    g.version = m.version();
    return &g;
  }

  GLuint TextureFor(const Texture2D* t) {
    if (!t) t = Texture2D::White().get();
    GpuTexture& g = textures[t];
    if (g.id && g.slot == t->handleSlot() && g.generation == t->handleGeneration() &&
        g.version == t->version())
      return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    GLint filter = t->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = t->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.slot = t->handleSlot();
    g.generation = t->handleGeneration();
    g.version = t->version();
    return g.id;
  }

  // GPU copies of meshes and textures that no longer exist.
  void Purge() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (!Object::Resolve(it->second.slot, it->second.generation)) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (!Object::Resolve(it->second.slot, it->second.generation)) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }


  void Draw(const DrawItem& item) {
    static const int kColor = Shader::PropertyToID("_Color");
    static const int kHColor = Shader::PropertyToID("_HColor");
    static const int kSColor = Shader::PropertyToID("_SColor");
    static const int kMainTex = Shader::PropertyToID("_MainTex");
    static const int kRamp = Shader::PropertyToID("_Ramp");
    const MaterialProperties& mp = item.material->properties();
    const MaterialProperties* bp = item.block ? &item.block->properties() : nullptr;
    auto color = [&](int id, Color fallback) {
      if (bp)
        if (const Color* c = bp->FindColor(id)) return *c;
      if (const Color* c = mp.FindColor(id)) return *c;
      return fallback;
    };
    auto texture = [&](int id) -> const Texture2D* {
      if (bp)
        if (auto* t = bp->FindTexture(id)) return t->get();
      if (auto* t = mp.FindTexture(id)) return t->get();
      return nullptr;
    };
    bool lit = item.material->shader() == Shader::kToon && item.stream.empty();
    Color c = color(kColor, Color::white()) * item.tint;
    Color h = color(kHColor, Color::white());
    Color s = color(kSColor, Color(0.6f, 0.6f, 0.65f, 1));
    glUniform4f(U("uColor"), c.r, c.g, c.b, c.a);
    glUniform4f(U("uHColor"), h.r, h.g, h.b, h.a);
    glUniform4f(U("uSColor"), s.r, s.g, s.b, s.a);
    glUniform1i(U("uLit"), lit ? 1 : 0);
    Vector4 st{0, 0, 1, 1};
    if (const Vector4* v = mp.FindTextureST(kMainTex)) st = *v;
    glUniform4f(U("uMainTexST"), st.x, st.y, st.z, st.w);

    const Texture2D* main = item.texture           ? item.texture
                            : item.textureOverride ? item.textureOverride.get()
                                                   : texture(kMainTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(main));
    const Texture2D* ramp = texture(kRamp);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, TextureFor(ramp ? ramp : Texture2D::DefaultRamp().get()));

    bool transparent = item.queue >= Material::kTransparentQueue;
    if (transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }

    GLfloat m[16], nm[9];
    if (item.mesh) {
      Upload(m, item.model);
      NormalMatrix(item.model, nm);
    } else {
      Upload(m, Matrix4x4::identity());
      NormalMatrix(Matrix4x4::identity(), nm);
    }
    glUniformMatrix4fv(U("uModel"), 1, GL_FALSE, m);
    glUniformMatrix3fv(U("uNormalMat"), 1, GL_FALSE, nm);

    if (item.mesh) {
      GpuMesh* g = MeshFor(*item.mesh);
      if (!g->indexCount) return;
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    } else {
      glBindVertexArray(streamVao);
      glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(item.stream.size() * sizeof(Vertex)),
                   item.stream.data(), GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(item.stream.size()));
    }
    ++drawCalls;
  }

  void RenderCamera(const Camera& cam) {
    int x = static_cast<int>(cam.rect.x * fbWidth), y = static_cast<int>(cam.rect.y * fbHeight);
    int w = std::max(1, static_cast<int>(std::lround(Mathf::Clamp01(cam.rect.width) * fbWidth)));
    int h = std::max(1, static_cast<int>(std::lround(Mathf::Clamp01(cam.rect.height) * fbHeight)));
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    GLbitfield clear = 0;
    if (cam.clearFlags == CameraClearFlags::Skybox ||
        cam.clearFlags == CameraClearFlags::SolidColor) {
      Color b = cam.backgroundColor;
      glClearColor(b.r, b.g, b.b, 1);
      clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
      clear |= GL_DEPTH_BUFFER_BIT;
    }
    glDepthMask(GL_TRUE);
    if (clear) glClear(clear);

    GLfloat v[16], p[16];
    Upload(v, cam.worldToCameraMatrix());
    Upload(p, cam.projectionMatrix());
    glUniformMatrix4fv(U("uView"), 1, GL_FALSE, v);
    glUniformMatrix4fv(U("uProj"), 1, GL_FALSE, p);
    Vector3 l = RenderSettings::lightDirection.normalized();
    glUniform3f(U("uLightDir"), l.x, l.y, l.z);
    Color lc = RenderSettings::lightColor;
    glUniform3f(U("uLightColor"), lc.r, lc.g, lc.b);
    int fogMode = RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode) : -1;
    glUniform1i(U("uFogMode"), fogMode);
    Color fc = RenderSettings::fogColor;
    glUniform4f(U("uFogColor"), fc.r, fc.g, fc.b, fc.a);
    glUniform3f(U("uFogParams"), RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                RenderSettings::fogEndDistance);

    std::vector<DrawItem> items;
    CollectDrawItems(cam, items);
    for (const DrawItem& item : items) Draw(item);
    glDisable(GL_SCISSOR_TEST);
  }

  // Screen-space quads over the whole frame, batched by texture.
  void RenderOverlay() {
    std::vector<OverlayQuad> quads;
    Overlay::Collect(quads);
    if (quads.empty()) return;
    glViewport(0, 0, fbWidth, fbHeight);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Matrix4x4 proj;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    proj(0, 0) = 2 / w;
    proj(1, 1) = 2 / h;
    proj(0, 3) = -1;
    proj(1, 3) = -1;
    GLfloat v[16], p[16], m[16], nm[9];
    Upload(v, Matrix4x4::identity());
    Upload(p, proj);
    Upload(m, Matrix4x4::identity());
    NormalMatrix(Matrix4x4::identity(), nm);
    glUniformMatrix4fv(U("uView"), 1, GL_FALSE, v);
    glUniformMatrix4fv(U("uProj"), 1, GL_FALSE, p);
    glUniformMatrix4fv(U("uModel"), 1, GL_FALSE, m);
    glUniformMatrix3fv(U("uNormalMat"), 1, GL_FALSE, nm);
    glUniform4f(U("uColor"), 1, 1, 1, 1);
    glUniform4f(U("uMainTexST"), 0, 0, 1, 1);
    glUniform1i(U("uLit"), 0);
    glUniform1i(U("uFogMode"), -1);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    std::vector<Vertex> batch;
    auto flush = [&](const Texture2D* tex) {
      if (batch.empty()) return;
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Vertex)),
                   batch.data(), GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
      ++drawCalls;
      batch.clear();
    };
    const Texture2D* current = quads.front().texture;
    for (const OverlayQuad& q : quads) {
      if (q.texture != current) {
        flush(current);
        current = q.texture;
      }
      Vertex c[4];
      for (int i = 0; i < 4; ++i) c[i] = MakeVertex(Vector3(q.pos[i]), {}, q.uv[i], q.color);
      batch.insert(batch.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
    }
    flush(current);
    glEnable(GL_DEPTH_TEST);
  }
};

}  // namespace

std::unique_ptr<GpuRenderer> MakeGlRenderer() { return std::make_unique<GlRenderer>(); }

}  // namespace platform
