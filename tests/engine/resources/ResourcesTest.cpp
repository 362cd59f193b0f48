/*
 * Checks how Resources turns a path or a block of bytes into typed assets, and what it logs when
 * it refuses. The fixture tests begin with the root on the test fixtures and move it to a
 * temporary folder when they need files of their own. Failures show up twice, as a null or empty
 * result and as a line in the fixture's captured errors, so errors must be cleared between steps
 * that expect the same message. The two ResourcesRoot tests build their own Engine instead,
 * because they check what a new engine takes from the environment and what it leaves behind.
 */
#include <gtest/gtest.h>

#include "ResourcesTestSupport.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/TextAsset.h"

using namespace engine;

namespace {

using ResourcesTest = rbtest::ResourcesFixture;

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootAreRefused) {
  // A file right outside the root that an escaping path would reach.
  rbtest::TempDir dir;
  dir.Write("secret.txt", "outside");
  dir.Write("root/inside.txt", "inside");
  Resources::SetRoot(dir.path() / "root");
  // Proves that the root works, so the refusals below are caused by the paths themselves.
  ASSERT_TRUE(Resources::Load("inside", AssetType::Text));

  // "a/../../secret" steps down once and up twice, which ends one level above the root. "./inside"
  // and "a//b" would stay inside but are refused as well.
  for (const char* path : {"../secret", "a/../../secret", "..", "./inside", "/etc/hostname", "", "a//b", "a/",
                           "..\\secret", "C:/secret", "in\nside"}) {
    // Without this, the message for an earlier path would satisfy the search for a later one.
    errors.clear();
    EXPECT_EQ(Resources::Load(path, AssetType::Text), nullptr) << path;
    EXPECT_FALSE(Resources::Exists(path));
    EXPECT_NE(AllErrors().find("Resources: refused the path"), std::string::npos) << path << "\n"
                                                                                  << AllErrors();
  }
  EXPECT_EQ(Resources::Resolve("r", "a/b"), std::filesystem::path("r") / "a" / "b");
}

TEST_F(ResourcesTest, MissingResourceIsAnErrorAndExistsProbesQuietly) {
  EXPECT_FALSE(Resources::Exists("Images/Nothing", AssetType::Sprite));
  EXPECT_TRUE(Resources::Exists("Images/Dot", AssetType::Sprite));
  EXPECT_TRUE(Resources::Exists("Images/Dot"));
  // The path exists as a sprite, so a probe for another type has to answer false.
  EXPECT_FALSE(Resources::Exists("Images/Dot", AssetType::NodeTemplate));
  EXPECT_TRUE(errors.empty()) << AllErrors();
  EXPECT_EQ(Resources::LoadNodeTemplate("Images/Dot"), nullptr);
  EXPECT_NE(AllErrors().find("Resources: no NodeTemplate at \"Images/Dot\""), std::string::npos)
      << AllErrors();
}

TEST_F(ResourcesTest, LoadFromBytesUsesTheLoaderOfTheExtension) {
  const auto png = rbtest::ReadBytes(rbtest::Fixtures() / "Images/Dot.png");
  // The upper-case extension still selects the PNG loader, and the name drops both folder and
  // extension: "pack/ui/Dot.PNG" gives "Dot".
  auto sprites = Resources::LoadFromBytes(png, "pack/ui/Dot.PNG");
  ASSERT_EQ(sprites.size(), 1u) << AllErrors();
  EXPECT_EQ(sprites[0]->type(), AssetType::Sprite);
  EXPECT_EQ(sprites[0]->name(), "Dot");

  // The root has no name here, so the one expected below can come just from the file name
  // "Popup_Thing.json".
  const std::string scene = R"({"format": 1, "root": {"children": [{"name": "Child"}]}})";
  const std::vector<uint8_t> sceneBytes(scene.begin(), scene.end());
  auto templates = Resources::LoadFromBytes(sceneBytes, "Popup_Thing.json", AssetType::NodeTemplate);
  ASSERT_EQ(templates.size(), 1u) << AllErrors();
  auto tmpl = std::static_pointer_cast<NodeTemplate>(templates[0]);
  EXPECT_EQ(tmpl->root()->name(), "Popup_Thing");
  EXPECT_TRUE(tmpl->root()->Find("Child"));

  // The extension decides what the bytes are; asking for a different type gives an empty list and
  // an error, not a conversion.
  EXPECT_TRUE(Resources::LoadFromBytes(png, "Dot.png", AssetType::NodeTemplate).empty());
  EXPECT_NE(AllErrors().find("Resources: Dot.png is a Sprite, not a NodeTemplate"), std::string::npos);
  EXPECT_TRUE(Resources::LoadFromBytes(png, "Dot.bmp").empty());
  EXPECT_NE(AllErrors().find("Resources: no loader for Dot.bmp"), std::string::npos);
  EXPECT_TRUE(Resources::LoadFromBytes(png, ".png").empty());  // an extension with no name
  errors.clear();
  // Scene JSON under a .png name goes to the PNG decoder, which rejects it by content.
  EXPECT_TRUE(Resources::LoadFromBytes(sceneBytes, "Bad.png").empty());
  EXPECT_NE(AllErrors().find("Resources: Bad.png: not a PNG image"), std::string::npos) << AllErrors();
}

// Stands in for the audio module's clip.
class FakeClip : public Asset {
 public:
  FakeClip(std::string name, size_t bytes) : Asset(std::move(name), AssetType::AudioClip), bytes(bytes) {}
  size_t bytes;
};

TEST_F(ResourcesTest, RegisteredLoaderServesFilesBytesAndAnyTypeLoads) {
  // The loader keeps the byte count, so the 5 expected for "12345" shows that the file's content
  // reached it.
  Resources::RegisterLoader(
      AssetType::AudioClip, {".fakeclip"},
      [](std::span<const uint8_t> bytes, const std::string& name, const std::string&) {
        return std::vector<std::shared_ptr<Asset>>{std::make_shared<FakeClip>(name, bytes.size())};
      });
  rbtest::TempDir dir;
  dir.Write("Sound/Beep.fakeclip", "12345");
  dir.Write("Text/Note.txt", "hello");
  Resources::SetRoot(dir.path());

  auto clip = std::dynamic_pointer_cast<FakeClip>(Resources::Load("Sound/Beep", AssetType::AudioClip));
  ASSERT_TRUE(clip) << AllErrors();
  EXPECT_EQ(clip->name(), "Beep");
  EXPECT_EQ(clip->bytes, 5u);
  EXPECT_EQ(Resources::Load("Sound/Beep"), clip);  // Any finds the same file and the cached asset
  // The clip cached under this path must not be handed out as a sprite.
  EXPECT_EQ(Resources::Load("Sound/Beep", AssetType::Sprite), nullptr);

  auto text = std::dynamic_pointer_cast<TextAsset>(Resources::Load("Text/Note"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "hello");

  const std::vector<uint8_t> bytes{1, 2, 3};
  auto fromBytes = Resources::LoadFromBytes(bytes, "Boop.fakeclip", AssetType::AudioClip);
  ASSERT_EQ(fromBytes.size(), 1u);
  EXPECT_EQ(fromBytes[0]->name(), "Boop");
}

TEST(ResourcesRoot, EnvironmentNamesTheRootAndEachEngineHasItsOwnCache) {
  // Outlives the first engine on purpose: while it holds the old sprite, a new one cannot get the
  // same address, so the inequality below proves a second load.
  std::shared_ptr<Sprite> first;
  {
    Engine engine;
    EXPECT_EQ(Resources::Root(), std::filesystem::path(std::getenv("RB_RESOURCES")));
    first = Resources::LoadSprite("L4/WhiteRect");
    ASSERT_TRUE(first);
  }
  Engine engine;
  auto second = Resources::LoadSprite("L4/WhiteRect");
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
}

}  // namespace

namespace {

TEST(ResourcesRoot, WithoutTheEnvironmentABuildTreeProgramStillFindsThePackagedResources) {
  // Copied into a string because the pointer from getenv may not stay valid after unsetenv.
  const std::string saved = std::getenv("RB_RESOURCES") ? std::getenv("RB_RESOURCES") : "";
  unsetenv("RB_RESOURCES");
  {
    Engine engine;
    EXPECT_FALSE(Resources::Root().empty());
    EXPECT_TRUE(Resources::LoadSprite("L4/WhiteRect"));
  }
  // The environment belongs to the whole process, so the value is put back for tests that run
  // later.
  if (!saved.empty()) setenv("RB_RESOURCES", saved.c_str(), 1);
}

}  // namespace
