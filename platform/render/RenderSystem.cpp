#include "platform/render/RenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/fx/ParticleSimulation.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/ParticleSystemRenderer.h"
#include "platform/input/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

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

struct Vertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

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

// One thing to draw: a mesh (or the streamed vertices) with resolved properties.
struct DrawItem {
  const Mesh* mesh = nullptr;  // null: `stream` vertices as triangles
  std::vector<Vertex> stream;
  Matrix4x4 model;
  const Material* material = nullptr;
  const MaterialPropertyBlock* block = nullptr;
  Color tint = Color::white();
  std::shared_ptr<Texture2D> textureOverride;
  const Texture2D* texture = nullptr;  // streamed items: drawn with this texture
  int queue = 2000;
  int sortingOrder = 0;
  float depth = 0;
};

Vertex MakeVertex(Vector3 p, Vector3 n, Vector2 uv, Color c) {
  Color32 c32 = Color32::From(c);
  return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c32.r, c32.g, c32.b, c32.a}};
}

// Camera-facing ribbon through the points, with width and colour along its length.
void Ribbon(const std::vector<Vector3>& pts, const std::vector<float>& widths,
            const std::vector<Color>& colors, Vector3 cameraPos, std::vector<Vertex>& out) {
  size_t n = pts.size();
  if (n < 2) return;
  std::vector<Vector3> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    Vector3 tangent = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
    Vector3 toCam = cameraPos - pts[i];
    Vector3 side = Vector3::Cross(tangent, toCam).normalized() * (widths[i] * 0.5f);
    left[i] = pts[i] - side;
    right[i] = pts[i] + side;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    float v0 = static_cast<float>(i) / (n - 1), v1 = static_cast<float>(i + 1) / (n - 1);
    Vertex a = MakeVertex(left[i], {}, {0, v0}, colors[i]);
    Vertex b = MakeVertex(right[i], {}, {1, v0}, colors[i]);
    Vertex c = MakeVertex(right[i + 1], {}, {1, v1}, colors[i + 1]);
    Vertex d = MakeVertex(left[i + 1], {}, {0, v1}, colors[i + 1]);
    out.insert(out.end(), {a, b, c, a, c, d});
  }
}

// Unlit, blended: what particles without a renderer and world canvases draw with.
const Material* StreamMaterial() {
  static auto m = [] {
    auto mat = std::make_shared<Material>(Shader::kUnlit, "Default-Stream");
    mat->renderQueue = Material::kTransparentQueue;
    return mat;
  }();
  return m.get();
}

void AppendQuad(const Vector3 (&p)[4], const Vector2 (&uv)[4], Color c, std::vector<Vertex>& out) {
  Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = MakeVertex(p[i], {}, uv[i], c);
  out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void Upload(GLfloat* dst, const Matrix4x4& m) { std::memcpy(dst, m.m, sizeof(m.m)); }

// Inverse-transpose of the upper 3x3, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& model, GLfloat out[9]) {
  Matrix4x4 inv = model.inverse();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv(c, r);
}

}  // namespace

struct RenderSystem::Impl {
  bool ready = false;
  GLuint program = 0;
  GLuint fbo = 0, colorRb = 0, depthRb = 0;
  int fbWidth = 0, fbHeight = 0;
  bool frameDrawn = false;
  bool drawing = true;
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

  static void Collect(const Camera& cam, std::vector<DrawItem>& items) {
    Vector3 camPos = cam.transform()->position();
    Vector3 camFwd = cam.transform()->forward();
    for (Renderer* r : Renderer::AllActive()) {
      if (dynamic_cast<ParticleSystemRenderer*>(r)) continue;  // drawn from the live systems
      GameObject* go = r->gameObject();
      if (!(cam.cullingMask & (1 << go->layer()))) continue;
      if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
      DrawItem item;
      item.material = r->sharedMaterial().get();
      if (!item.material) continue;
      item.block = r->HasPropertyBlock() ? &r->propertyBlock() : nullptr;
      item.queue = item.material->renderQueue;
      item.sortingOrder = r->sortingOrder;
      Transform& t = go->transform();
      item.depth = Vector3::Dot(t.position() - camPos, camFwd);
      if (auto* line = dynamic_cast<LineRenderer*>(r)) {
        std::vector<Vector3> pts = line->WorldPositions();
        if (line->loop && pts.size() > 2) pts.push_back(pts.front());
        std::vector<float> widths;
        std::vector<Color> colors;
        for (size_t i = 0; i < pts.size(); ++i) {
          float f = pts.size() > 1 ? static_cast<float>(i) / (pts.size() - 1) : 0;
          widths.push_back(Mathf::Lerp(line->startWidth, line->endWidth, f) *
                           line->widthMultiplier);
          colors.push_back(line->ColorAt(f));
        }
        Ribbon(pts, widths, colors, camPos, item.stream);
        if (item.stream.empty()) continue;
      } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
        std::vector<Vector3> pts;
        std::vector<float> widths;
        std::vector<Color> colors;
        float life = std::max(trail->time, 1e-4f);
        // Newest first: the trail's start is at the object.
        pts.push_back(t.position());
        widths.push_back(trail->startWidth * trail->widthMultiplier);
        colors.push_back(trail->ColorAt(0));
        for (int i = trail->positionCount() - 1; i >= 0; --i) {
          float f = Mathf::Clamp01(trail->GetAge(i) / life);
          pts.push_back(trail->GetPosition(i));
          widths.push_back(Mathf::Lerp(trail->startWidth, trail->endWidth, f) *
                           trail->widthMultiplier);
          colors.push_back(trail->ColorAt(f));
        }
        Ribbon(pts, widths, colors, camPos, item.stream);
        if (item.stream.empty()) continue;
      } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
        Vector2 size = sprite->sprite ? sprite->sprite->size() : Vector2::one();
        Vector3 scale(size.x * (sprite->flipX ? -1.0f : 1.0f),
                      size.y * (sprite->flipY ? -1.0f : 1.0f), 1);
        item.mesh = Mesh::Primitive(PrimitiveType::Quad).get();
        item.model = t.localToWorldMatrix() * Matrix4x4::TRS({}, Quaternion::identity(), scale);
        item.tint = sprite->color;
        if (sprite->sprite) item.textureOverride = sprite->sprite->texture();
      } else {
        auto* filter = go->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        item.mesh = filter->sharedMesh.get();
        item.model = t.localToWorldMatrix();
      }
      items.push_back(std::move(item));
    }
    CollectParticles(cam, items);
    CollectWorldQuads(cam, items);
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      bool ta = a.queue >= Material::kTransparentQueue, tb = b.queue >= Material::kTransparentQueue;
      if (a.queue != b.queue) return a.queue < b.queue;
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      if (ta && tb) return a.depth > b.depth;                        // back to front
      if (a.material != b.material) return a.material < b.material;  // fewer state changes
      return a.mesh < b.mesh;
    });
  }

  // World particle systems as camera-facing quads; those under a canvas are
  // drawn with the canvas.
  static void CollectParticles(const Camera& cam, std::vector<DrawItem>& items) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    Vector3 camPos = cam.transform()->position();
    Vector3 camFwd = cam.transform()->forward();
    Vector3 right = cam.transform()->right(), up = cam.transform()->up();
    static const Vector2 kUV[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    std::vector<ParticleQuad> quads;
    auto* simulation = engine->GetSystem<ParticleSimulation>();
    if (!simulation) return;
    for (ParticleSystem* ps : simulation->LiveSystems()) {
      GameObject* go = ps->gameObject();
      if (!(cam.cullingMask & (1 << go->layer()))) continue;
      if (go->GetComponentInParent<Canvas>()) continue;
      auto* pr = go->GetComponent<ParticleSystemRenderer>();
      if (pr && !pr->enabled()) continue;
      quads.clear();
      ParticleSystemRenderer::BuildQuads(*ps, right, up, pr ? pr->sizeMultiplier : 1, quads);
      if (quads.empty()) continue;
      DrawItem item;
      item.material = pr && pr->sharedMaterial() ? pr->sharedMaterial().get() : StreamMaterial();
      item.queue = item.material->renderQueue;
      item.sortingOrder = pr ? pr->sortingOrder : 0;
      item.texture = pr ? pr->texture() : Texture2D::SoftCircle().get();
      item.depth = Vector3::Dot(go->transform().position() - camPos, camFwd);
      item.stream.reserve(quads.size() * 6);
      for (const ParticleQuad& q : quads) AppendQuad(q.corners, kUV, q.color, item.stream);
      items.push_back(std::move(item));
    }
  }

  // Canvases in the world or in front of this camera: one item per texture run,
  // so each keeps its drawing order.
  static void CollectWorldQuads(const Camera& cam, std::vector<DrawItem>& items) {
    std::vector<WorldQuadBatch> batches;
    Overlay::CollectWorld(cam, batches);
    Vector3 camPos = cam.transform()->position();
    Vector3 camFwd = cam.transform()->forward();
    for (const WorldQuadBatch& b : batches) {
      float depth = Vector3::Dot(b.model.MultiplyPoint3x4({}) - camPos, camFwd);
      DrawItem* run = nullptr;
      for (const OverlayQuad& q : b.quads) {
        const Texture2D* tex = q.texture ? q.texture : Texture2D::White().get();
        if (!run || run->texture != tex) {
          items.emplace_back();
          run = &items.back();
          run->material = StreamMaterial();
          run->queue = Material::kTransparentQueue;
          run->sortingOrder = b.sortingOrder;
          run->texture = tex;
          run->depth = depth;
        }
        Vector3 p[4];
        Vector2 uv[4];
        for (int i = 0; i < 4; ++i) {
          p[i] = b.model.MultiplyPoint3x4(Vector3(q.pos[i]));
          uv[i] = q.uv[i];
        }
        AppendQuad(p, uv, q.color, run->stream);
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
    Collect(cam, items);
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

RenderSystem::RenderSystem() : impl_(std::make_unique<Impl>()) {}

RenderSystem::~RenderSystem() = default;

bool RenderSystem::AttachContext() {
  if (impl_->ready) return true;
  impl_->ready = impl_->Build();
  return impl_->ready;
}

void RenderSystem::DetachContext() {
  if (!impl_->ready) return;
  Impl& m = *impl_;
  for (auto& [k, g] : m.meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }
  for (auto& [k, g] : m.textures) glDeleteTextures(1, &g.id);
  if (m.fbo) glDeleteFramebuffers(1, &m.fbo);
  if (m.colorRb) glDeleteRenderbuffers(1, &m.colorRb);
  if (m.depthRb) glDeleteRenderbuffers(1, &m.depthRb);
  glDeleteVertexArrays(1, &m.streamVao);
  glDeleteBuffers(1, &m.streamVbo);
  glDeleteProgram(m.program);
  impl_ = std::make_unique<Impl>();
}

bool RenderSystem::hasContext() const { return impl_->ready; }

int RenderSystem::drawCallsLastFrame() const { return impl_->drawCalls; }

int RenderSystem::BuildDrawList(const Camera& camera, size_t& vertices) const {
  std::vector<DrawItem> items;
  Impl::Collect(camera, items);
  for (const DrawItem& item : items) vertices += item.stream.size();
  return static_cast<int>(items.size());
}

void RenderSystem::SetDrawing(bool on) { impl_->drawing = on; }

void RenderSystem::Render() {
  Impl& m = *impl_;
  if (!m.ready || !m.drawing) return;
  m.drawCalls = 0;
  m.Purge();
  m.EnsureTarget(Screen::renderWidth(), Screen::renderHeight());
  glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
  glViewport(0, 0, m.fbWidth, m.fbHeight);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glUseProgram(m.program);
  glUniform1i(m.U("uMainTex"), 0);
  glUniform1i(m.U("uRamp"), 1);
  for (Camera* cam : Camera::allCameras()) m.RenderCamera(*cam);
  m.RenderOverlay();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  // Scale the frame up to the window.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m.fbWidth, m.fbHeight, 0, 0, Screen::width(), Screen::height(),
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m.frameDrawn = true;
}

bool RenderSystem::ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
  const Impl& m = *impl_;
  if (!m.ready || !m.frameDrawn) return false;
  width = m.fbWidth;
  height = m.fbHeight;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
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
