/*
 * Checks how a scene file becomes a NodeTemplate, how a template is instantiated and cached, and
 * how a bad file is reported. The good cases read the Panel fixture and compare the node tree, its
 * transforms and the TestWidget properties with known values. The cache test works on copies in a
 * temporary folder, because it deletes the scene file between loads. The bad cases are a table of
 * small JSON texts, each run through one parameterized test that expects a null template and a
 * message naming the file.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ResourcesTestSupport.h"
#include "engine/core/Node.h"
#include "engine/resources/NodeTemplate.h"

using namespace engine;
using rbtest::TestWidget;

namespace {

using SceneFileTest = rbtest::ResourcesFixture;

// The expected values mirror the Scenes/Panel fixture, so a change to that file has to be matched
// here.
TEST_F(SceneFileTest, ReadsNestedNodesWithTransformsAndTypedProperties) {
  auto tmpl = Resources::LoadNodeTemplate("Scenes/Panel");
  ASSERT_TRUE(tmpl) << AllErrors();
  const Node& root = *tmpl->root();
  // The root takes the asset's name, not the one written in the file.
  EXPECT_EQ(root.name(), "Panel");
  EXPECT_EQ(tmpl->name(), "Panel");
  // A template's nodes belong to no scene; a copy made by Instantiate does.
  EXPECT_EQ(root.scene(), nullptr);
  EXPECT_EQ(root.layer(), 5);
  EXPECT_EQ(root.transform().localPosition(), (Vec3{10, 20, -3}));

  auto* w = root.GetComponent<TestWidget>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->label, "panel");
  EXPECT_EQ(w->count, 3);
  EXPECT_FLOAT_EQ(w->speed, 1.5f);
  EXPECT_TRUE(w->visible);
  // One call shows that the loader went through SetVisible, and did so once.
  EXPECT_EQ(w->setterCalls, 1);
  EXPECT_EQ(w->offset, (Vec2{1, 2}));
  EXPECT_EQ(w->axis, (Vec3{0, 0, 1}));
  EXPECT_EQ(w->tint, (Color{1, 0.5f, 0.25f, 1}));  // alpha defaults to 1
  ASSERT_TRUE(w->sprite);
  EXPECT_EQ(w->sprite->name(), "Dot");
  // Equal pointers: the sprite property holds the same cached object that a direct load returns,
  // not a second decode.
  EXPECT_EQ(w->sprite, Resources::LoadSprite("Images/Dot"));

  ASSERT_EQ(root.childCount(), 2u);
  const Node* table = root.Find("Table");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->transform().localScale(), (Vec3{2, 3, 1}));  // z defaults to 1
  // Scene files give rotation in degrees. A turn of 90 about z has w and z both near 0.7071, hence
  // the comparison with a tolerance.
  const Quat expected = Quat::FromEuler(0, 0, 90);
  const Quat got = table->transform().localRotation();
  EXPECT_NEAR(got.w, expected.w, 1e-6);
  EXPECT_NEAR(got.z, expected.z, 1e-6);
  ASSERT_EQ(table->childCount(), 2u);
  const Node* cell = table->child(0);
  EXPECT_EQ(cell->name(), "Cell");
  EXPECT_FALSE(cell->activeSelf());
  auto* cw = cell->GetComponent<TestWidget>();
  ASSERT_TRUE(cw && cw->sprite);
  EXPECT_EQ(cw->sprite->name(), "Blue");  // "Sheet:Name" picks one sprite of a sheet
  EXPECT_EQ(cw->tint, (Color{0, 0, 0, 0}));
  // Omitted values keep the defaults.
  EXPECT_EQ(cw->count, 0);
  EXPECT_FALSE(cw->visible);
  // An omitted property is not applied at all; the loader does not call the setter with false.
  EXPECT_EQ(cw->setterCalls, 0);
  EXPECT_TRUE(table->child(1)->activeSelf());
  EXPECT_TRUE(table->child(1)->components().empty());
  auto* tw = root.Find("Text")->GetComponent<TestWidget>();
  ASSERT_TRUE(tw);
  // A widget without a sprite is valid: the pointer stays null and no error is logged, as the last
  // check confirms.
  EXPECT_EQ(tw->sprite, nullptr);
  EXPECT_TRUE(errors.empty()) << AllErrors();
}

TEST_F(SceneFileTest, InstantiateCopiesTheTemplateWithoutChangingIt) {
  auto tmpl = Resources::LoadNodeTemplate("Scenes/Panel");
  ASSERT_TRUE(tmpl);
  // With a null parent the copy still ends up in a scene, which the check on scene() below relies
  // on.
  Node* copy = Instantiate(*tmpl->root(), nullptr);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "Panel");
  EXPECT_NE(copy->scene(), nullptr);
  auto* cw = copy->Find("Table/Cell")->GetComponent<TestWidget>();
  ASSERT_TRUE(cw);
  EXPECT_EQ(cw->sprite->name(), "Blue");
  // Changes the copy and then reads the template, which shows that the two do not share component
  // objects.
  cw->count = 99;
  EXPECT_EQ(tmpl->root()->Find("Table/Cell")->GetComponent<TestWidget>()->count, 0);
}

TEST_F(SceneFileTest, SecondLoadIsServedFromTheCacheOfThisEngine) {
  rbtest::TempDir dir;
  // The test deletes this file later, so it works on a copy and leaves the fixtures untouched.
  std::filesystem::copy_file(rbtest::Fixtures() / "Scenes/Panel.json", dir.path() / "Panel.json");
  std::filesystem::create_directories(dir.path() / "Images");
  // Panel refers to sprites by paths under the root, and a missing sprite fails the whole scene,
  // so the images have to move along with it.
  std::filesystem::copy_file(rbtest::Fixtures() / "Images/Dot.png", dir.path() / "Images/Dot.png");
  std::filesystem::create_directories(dir.path() / "Sheets");
  // Both files are needed: the description next to the image is what gives the sheet its named
  // sprites, such as the "Blue" one Panel uses.
  for (auto f : {"Cards.png", "Cards.sprites.json"})
    std::filesystem::copy_file(rbtest::Fixtures() / "Sheets" / f, dir.path() / "Sheets" / f);
  Resources::SetRoot(dir.path());

  auto first = Resources::LoadNodeTemplate("Panel");
  ASSERT_TRUE(first) << AllErrors();
  // With the file gone, the next two loads can succeed just from the cache.
  std::filesystem::remove(dir.path() / "Panel.json");
  EXPECT_EQ(Resources::LoadNodeTemplate("Panel"), first);
  // A load with type Any has to find the cached template too, although there is no file left whose
  // extension could tell the type.
  EXPECT_EQ(Resources::Load("Panel", AssetType::Any), first);

  // A cleared cache reads the disk again, and the file is gone.
  Resources::ClearCache();
  EXPECT_EQ(Resources::LoadNodeTemplate("Panel"), nullptr);
  EXPECT_NE(AllErrors().find("no NodeTemplate at \"Panel\""), std::string::npos) << AllErrors();
}

// One row of the table below. The label becomes part of the test's name, so it must be unique and
// made of letters and digits; text is the content written to the scene file.
struct BadScene {
  const char* label;
  const char* text;
  const char* error;  // the expected message after "Resources: "
};

// Adds the parameter through WithParamInterface because the fixture already brings in the gtest
// Test base, which TestWithParam would bring in a second time.
class BadSceneTest : public rbtest::ResourcesFixture, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, FailsWholeWithAnErrorNamingTheFileAndTheNode) {
  rbtest::TempDir dir;
  // The file name matters: the root node is named after it, which is why node paths in the
  // expected messages start with "Bad".
  dir.Write("Broken/Bad.json", GetParam().text);
  Resources::SetRoot(dir.path());
  EXPECT_EQ(Resources::LoadNodeTemplate("Broken/Bad"), nullptr);
  const std::string expected = std::string("Resources: ") + GetParam().error;
  // rfind with position 0 matches at the start of the line alone, so this is a prefix test. Text
  // after the prefix, such as the parser's detail behind "malformed JSON: ", may vary, and other
  // lines may be logged beside it.
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                          [&](const std::string& e) { return e.rfind(expected, 0) == 0; }))
      << "expected a line starting with: " << expected << "\ngot:\n"
      << AllErrors();
  // A failed file is not cached: a second load reports it again.
  errors.clear();
  EXPECT_EQ(Resources::LoadNodeTemplate("Broken/Bad"), nullptr);
  EXPECT_FALSE(errors.empty());
}

// Node paths in the messages run from the root, and a child without a name appears by its index:
// in MissingName, "B" is child 0 of "A" and the nameless node is child 1, giving "Bad/A/#1".
// Numbers are not bent to fit: 1.5 is refused for an int instead of being rounded, and 4294967296,
// which is 2 to the power 32, is out of range instead of wrapping to 0. Unknown keys are errors
// too, so a misspelling like "postion" cannot pass unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadScene{"MalformedJson", R"({"format": 1, "root": {"name": "x",)",
                 "Broken/Bad.json: malformed JSON: "},
        BadScene{"NotAnObject", R"([1, 2])", "Broken/Bad.json: a scene file is a JSON object"},
        BadScene{"WrongVersion", R"({"format": 2, "root": {}})", "Broken/Bad.json: unsupported format"},
        BadScene{"MissingVersion", R"({"root": {}})", "Broken/Bad.json: unsupported format"},
        BadScene{"MissingRoot", R"({"format": 1})", "Broken/Bad.json: missing root"},
        BadScene{"UnknownComponent",
                 R"({"format": 1, "root": {"children": [{"name": "A", "components": [{"type": "Nope"}]}]}})",
                 "Broken/Bad.json: Bad/A: unknown component type \"Nope\""},
        BadScene{"ComponentWithoutType", R"({"format": 1, "root": {"components": [{"count": 1}]}})",
                 "Broken/Bad.json: Bad: a component needs \"type\""},
        BadScene{"UnknownProperty",
                 R"({"format": 1, "root": {"children": [{"name": "A", "children": [{"name": "B",
                     "components": [{"type": "TestWidget", "colour": [1, 1, 1]}]}]}]}})",
                 "Broken/Bad.json: Bad/A/B: component TestWidget has no property \"colour\""},
        BadScene{"StringForInt",
                 R"({"format": 1, "root": {"children": [{"name": "A",
                     "components": [{"type": "TestWidget", "count": "3"}]}]}})",
                 "Broken/Bad.json: Bad/A: component TestWidget, property count: expected int, got string"},
        BadScene{"FractionForInt",
                 R"({"format": 1, "root": {"components": [{"type": "TestWidget", "count": 1.5}]}})",
                 "Broken/Bad.json: Bad: component TestWidget, property count: expected int, got number"},
        BadScene{"IntOutOfRange",
                 R"({"format": 1, "root": {"components": [{"type": "TestWidget", "count": 4294967296}]}})",
                 "Broken/Bad.json: Bad: component TestWidget, property count is out of range"},
        BadScene{"ShortColor",
                 R"({"format": 1, "root": {"components": [{"type": "TestWidget", "tint": [1, 1]}]}})",
                 "Broken/Bad.json: Bad: component TestWidget, property tint: expected color, got array"},
        BadScene{
            "MissingSprite",
            R"({"format": 1, "root": {"components": [{"type": "TestWidget", "sprite": "Nowhere/Img"}]}})",
            "Broken/Bad.json: Bad: component TestWidget, property sprite: no sprite at \"Nowhere/Img\""},
        BadScene{
            "MissingName",
            R"({"format": 1, "root": {"children": [{"name": "A", "children": [{"name": "B"}, {"layer": 1}]}]}})",
            "Broken/Bad.json: Bad/A/#1: missing name"},
        BadScene{"MisspelledNodeKey",
                 R"({"format": 1, "root": {"children": [{"name": "A", "postion": [0, 0]}]}})",
                 "Broken/Bad.json: Bad/A: unknown node key \"postion\""},
        BadScene{"ActiveAsNumber", R"({"format": 1, "root": {"children": [{"name": "A", "active": 0}]}})",
                 "Broken/Bad.json: Bad/A: active must be a bool"},
        BadScene{"RotationAsQuaternion", R"({"format": 1, "root": {"rotation": [1, 0, 0, 0]}})",
                 "Broken/Bad.json: Bad: rotation must be [x, y, z] in degrees"}),
    [](const ::testing::TestParamInfo<BadScene>& info) { return std::string(info.param.label); });

}  // namespace
