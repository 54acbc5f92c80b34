#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "support/SceneFixture.h"

namespace {

using namespace platform;

TEST(PrimitiveMeshTest, SizesNormalsAndIndicesMatchTheEngineShapes) {
  struct Case {
    PrimitiveType type;
    const char* name;
    Vector3 size;
    bool convex;
  };
  const Case cases[] = {
      {PrimitiveType::Cube, "Cube", {1, 1, 1}, true},
      {PrimitiveType::Sphere, "Sphere", {1, 1, 1}, true},
      {PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}, true},
      {PrimitiveType::Capsule, "Capsule", {1, 2, 1}, true},
      {PrimitiveType::Plane, "Plane", {10, 0, 10}, false},
      {PrimitiveType::Quad, "Quad", {1, 1, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = Mesh::Primitive(c.type);
    EXPECT_EQ(mesh->name(), c.name);
    Bounds b = mesh->bounds();
    EXPECT_TRUE(b.size() == c.size) << b.size().ToString();
    EXPECT_TRUE(b.center == Vector3::zero());
    ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
    ASSERT_EQ(mesh->triangles().size() % 3, 0u);
    for (int i : mesh->triangles()) ASSERT_TRUE(i >= 0 && i < mesh->vertexCount());
    for (size_t i = 0; i < mesh->vertices().size(); ++i) {
      Vector3 n = mesh->normals()[i];
      ASSERT_NEAR(n.magnitude(), 1.0f, 1e-4f);
      if (c.convex) {
        ASSERT_GE(Vector3::Dot(n, mesh->vertices()[i]), -1e-4f) << "normal points inward";
      }
    }
  }
  EXPECT_TRUE(Mesh::Primitive(PrimitiveType::Plane)->normals()[0] == Vector3::up());
  EXPECT_TRUE(Mesh::Primitive(PrimitiveType::Quad)->normals()[0] == Vector3::back());
}

class RendererTest : public testsupport::SceneTest {
 protected:
  MeshRenderer* Cube() {
    return CreatePrimitive(scene(), PrimitiveType::Cube)->GetComponent<MeshRenderer>();
  }
};

TEST_F(RendererTest, OwnMaterialIsMadeOnceAndLeavesTheSharedOneAlone) {
  MeshRenderer* a = Cube();
  MeshRenderer* b = Cube();
  auto shared = std::make_shared<Material>(Shader::kToon, "Enemy");
  shared->SetColor(Color::red());
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  auto own = a->material();
  EXPECT_EQ(a->material(), own);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "Enemy (Instance)");
  own->SetColor(Color::blue());
  EXPECT_TRUE(shared->color() == Color::red());
  EXPECT_EQ(b->sharedMaterial(), shared);

  // Setting a shared material again drops the copy.
  a->SetSharedMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared);
  EXPECT_NE(a->material(), own);

  b->SetSharedMaterials({shared, shared});
  const auto& mats = b->materials();
  ASSERT_EQ(mats.size(), 2u);
  EXPECT_NE(mats[0], shared);
  EXPECT_NE(mats[0], mats[1]);
}

TEST_F(RendererTest, ACopiedObjectMakesItsOwnMaterialAndMeshCopies) {
  MeshRenderer* original = Cube();
  auto own = original->material();
  auto ownMesh = original->gameObject()->GetComponent<MeshFilter>()->mesh();
  GameObject* copy = scene().Instantiate(*original->gameObject());
  auto* copyRenderer = copy->GetComponent<MeshRenderer>();
  auto* copyFilter = copy->GetComponent<MeshFilter>();
  EXPECT_EQ(copyRenderer->sharedMaterial(), own);
  EXPECT_EQ(copyFilter->sharedMesh, ownMesh);
  copyRenderer->material()->SetColor(Color::red());
  EXPECT_TRUE(own->color() == Color::white());
  EXPECT_NE(copyFilter->mesh(), ownMesh);
}

TEST_F(RendererTest, PropertyBlockIsCopiedAndCleared) {
  MeshRenderer* r = Cube();
  EXPECT_FALSE(r->HasPropertyBlock());
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color::green());
  block.SetFloat("_Glow", 2);
  r->SetPropertyBlock(block);
  block.SetColor("_Color", Color::red());  // the renderer kept its own copy
  MaterialPropertyBlock read;
  r->GetPropertyBlock(read);
  EXPECT_TRUE(read.GetColor("_Color") == Color::green());
  EXPECT_FLOAT_EQ(read.GetFloat("_Glow"), 2);
  r->ClearPropertyBlock();
  EXPECT_FALSE(r->HasPropertyBlock());
  r->SetPropertyBlock(MaterialPropertyBlock{});
  EXPECT_FALSE(r->HasPropertyBlock());
}

TEST_F(RendererTest, MaterialPropertiesByNameAndId) {
  EXPECT_EQ(Shader::PropertyToID("_HColor"), Shader::PropertyToID("_HColor"));
  EXPECT_NE(Shader::PropertyToID("_HColor"), Shader::PropertyToID("_SColor"));
  EXPECT_EQ(Shader::PropertyName(Shader::PropertyToID("_Ramp")), "_Ramp");
  EXPECT_EQ(Shader::PropertyName(-4), "");

  Material m;
  EXPECT_TRUE(m.color() == Color::white());
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_FALSE(m.HasProperty("_Wobble"));
  m.SetFloat("_Wobble", 0.5f);
  EXPECT_TRUE(m.HasProperty("_Wobble"));
  m.SetTextureScale(Material::kMainTexId(), {2, 3});
  m.SetMainTextureOffset({0.25f, 0.5f});
  EXPECT_TRUE(m.mainTextureOffset() == Vector2(0.25f, 0.5f));
  EXPECT_TRUE(m.GetTextureScale(Material::kMainTexId()) == Vector2(2, 3));
  Material copy(m);
  EXPECT_NE(copy.GetInstanceID(), m.GetInstanceID());
  EXPECT_FLOAT_EQ(copy.GetFloat("_Wobble"), 0.5f);
}

TEST_F(RendererTest, MeshFilterCopiesItsMeshOnFirstAsk) {
  auto* filter = Cube()->gameObject()->GetComponent<MeshFilter>();
  auto shared = filter->sharedMesh;
  auto own = filter->mesh();
  EXPECT_NE(own, shared);
  EXPECT_EQ(filter->mesh(), own);
  EXPECT_EQ(own->vertexCount(), shared->vertexCount());
  own->SetColors32({});
  EXPECT_GT(own->version(), shared->version());
}

TEST_F(RendererTest, OnlyEnabledRenderersOnActiveObjectsAreDrawn) {
  MeshRenderer* a = Cube();
  MeshRenderer* b = Cube();
  MeshRenderer* c = Cube();
  b->SetEnabled(false);
  c->gameObject()->SetActive(false);
  EXPECT_EQ(Renderer::AllActive(), std::vector<Renderer*>{a});
  c->gameObject()->SetActive(true);
  scene().Destroy(a->gameObject());
  Step();
  EXPECT_EQ(Renderer::AllActive(), std::vector<Renderer*>{c});
}

TEST_F(RendererTest, LinePositionsInWorldOrObjectSpace) {
  GameObject* go = scene().CreateGameObject("Aim");
  go->transform().SetPosition({10, 0, 0});
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(1, {0, 0, 5});
  line->SetPosition(2, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_TRUE(line->GetPosition(1) == Vector3(0, 0, 5));
  EXPECT_TRUE(line->WorldPositions()[1] == Vector3(0, 0, 5));
  line->useWorldSpace = false;
  EXPECT_TRUE(line->WorldPositions()[1] == Vector3(10, 0, 5));
  line->SetPositionCount(-3);
  EXPECT_EQ(line->positionCount(), 0);

  line->startColor = Color::red();
  line->endColor = Color::blue();
  EXPECT_TRUE(line->ColorAt(0.5f) == Color(0.5f, 0, 0.5f));
  line->colorGradient = Gradient::Constant(Color::green());
  EXPECT_TRUE(line->ColorAt(0.5f) == Color::green());
}

TEST_F(RendererTest, TrailKeepsPointsForItsTimeAndSpacing) {
  GameObject* go = scene().CreateGameObject("Bullet");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.5f;
  for (int i = 0; i < 20; ++i) {  // 0.1 per frame: one point every five frames
    go->transform().SetPosition({0, 0, i * 0.1f});
    Step();
  }
  EXPECT_GE(trail->positionCount(), 4);
  EXPECT_LE(trail->positionCount(), 6);
  for (int i = 0; i < trail->positionCount(); ++i) EXPECT_LE(trail->GetAge(i), 0.5f + 1e-4f);

  trail->emitting = false;
  Step(40);
  EXPECT_EQ(trail->positionCount(), 0);
  trail->emitting = true;
  Step();
  EXPECT_EQ(trail->positionCount(), 1);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST(TextureTest, PixelsClampAndSizesAreAtLeastOne) {
  Texture2D t(0, -5);
  EXPECT_EQ(t.width(), 1);
  EXPECT_EQ(t.height(), 1);
  Texture2D img(2, 2);
  uint64_t v = img.version();
  img.SetPixel(1, 1, Color::red());
  img.SetPixel(5, 5, Color::blue());  // outside: ignored
  img.Apply();
  EXPECT_GT(img.version(), v);
  EXPECT_TRUE(img.GetPixel(9, 9) == Color::red());
  EXPECT_TRUE(img.GetPixel(0, 0) == Color::white());
  EXPECT_EQ(Color32::From(Color(2, -1, 0.5f, 1)), (Color32{255, 0, 128, 255}));
}

}  // namespace
