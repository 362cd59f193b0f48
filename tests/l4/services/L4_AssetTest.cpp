/*
 * Exercises the asset registry that maps a name to a place to load it from. Add records a name
 * with a kind, a target folder and, optionally, a file name and a default type; the typed loads
 * and Instantiate later resolve that name to an asset. The fixture points the packaged resources
 * at a temporary folder, so a test writes its files there first, adds names for them, then loads
 * and checks both the result and the exact log lines. The last test uses the real resources
 * instead, to check the table that AssetList registers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/Sprite.h"
#include "l4/services/AssetList.h"
#include "l4/services/L4_Asset.h"
#include "l4/services/L4_AssetNotAddedError.h"
#include "tests/engine/audio/WavFixture.h"
#include "tests/l4/services/ServicesFixture.h"

using namespace engine;

namespace {

using Kind = L4_Asset::AssetType;

// A small template: a root with one child.
constexpr const char* kTemplate = R"({"format": 1, "root": {"children": [{"name": "Child"}]}})";

struct AssetFixture : testsupport::ServicesFixture {
  size_t RootCount() { return engine.scene().rootCount(); }
};

TEST_F(AssetFixture, InstantiateCopiesTheTemplateFromFolderAndName) {
  WriteFile("Layout/Title/Layout_Title.json", kTemplate);
  // Both spellings must resolve to Layout/Title/Layout_Title, so the join adds a slash only where
  // the target lacks one. The second pass adds the same name again, which replaces the first
  // entry.
  for (const char* target : {"Layout/Title", "Layout/Title/"}) {
    L4_Asset::Add("Layout_Title", Kind::Resources, target);
    Node* a = L4_Asset::Instantiate("Layout_Title");
    Node* b = L4_Asset::Instantiate("Layout_Title");
    ASSERT_NE(a, nullptr) << target;
    ASSERT_NE(b, nullptr) << target;
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Layout_Title");
    // Without a parent, a copy is a root of its own.
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_NE(a->Find("Child"), nullptr);
  }
}

TEST_F(AssetFixture, InstantiateOfANameNeverAddedRaisesAndCreatesNothing) {
  // Counted before the call, so that a node left behind by a failed Instantiate would show up in
  // the comparison at the end.
  size_t before = RootCount();
  try {
    L4_Asset::Instantiate("Nope");
    FAIL() << "no error raised";
  } catch (const L4_AssetNotAddedError& e) {
    EXPECT_STREQ(e.what(), "L4_Asset : [Nope] is not added!");
    EXPECT_EQ(e.assetName(), "Nope");
  }
  EXPECT_EQ(RootCount(), before);
}

TEST_F(AssetFixture, MissingNamesAndResourcesAreLoggedAndGiveNothing) {
  L4_Asset::Add("Popup_Setting", Kind::Resources, "Layout/Popup_Setting");
  L4_Asset::Add("Card", Kind::Resources, "Img/", "file");
  // A name that was added but has no file behind it gives null and a warning; only a name that was
  // never added makes Instantiate throw.
  EXPECT_EQ(L4_Asset::Instantiate("Popup_Setting"), nullptr);
  EXPECT_EQ(L4_Asset::Load("Nope"), nullptr);
  EXPECT_EQ(L4_Asset::Load("Card", AssetType::Sprite), nullptr);
  EXPECT_TRUE(L4_Asset::LoadAllSprite("Nope").empty());
  EXPECT_TRUE(L4_Asset::LoadAllSprite("Card").empty());
  // The messages name the folder followed by the asset name (not the file name).
  EXPECT_TRUE(Logged(
      LogLevel::Warning,
      "L4_Asset:「Popup_Setting」は Resources.Load( Layout/Popup_Setting/Popup_Setting ) の結果Nullでした"));
  EXPECT_TRUE(Logged(LogLevel::Error, "L4_Asset:「Nope」はAddされていません！"));
  // The entry's file is "file", yet the message says Img/Card: the target "Img/" followed by the
  // asset name.
  EXPECT_TRUE(Logged(LogLevel::Warning, "L4_Asset:「Card」は Resources.Load( Img/Card ) の結果Nullでした"));
  EXPECT_TRUE(
      Logged(LogLevel::Warning, "L4_Asset:「Card」は Resources.LoadAll( Img/Card ) の結果Nullでした"));
}

TEST_F(AssetFixture, TypedLoadsReturnTheirKind) {
  WriteFile("Layout/Title/Layout_Title.json", kTemplate);
  WriteFile("Img/As.png", CardPng("As"));
  WriteFile("Sound/beep.wav", testsupport::MakeWav(0.25));
  L4_Asset::Add("Layout_Title", Kind::Resources, "Layout/Title");
  L4_Asset::Add("As", Kind::Resources, "Img");
  L4_Asset::Add("beep", Kind::Resources, "Sound");
  auto tmpl = L4_Asset::LoadTemplate("Layout_Title");
  ASSERT_TRUE(tmpl);
  EXPECT_EQ(tmpl->root()->name(), "Layout_Title");
  auto sprite = L4_Asset::LoadSprite("As");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect(), (PixelRect{0, 0, 120, 168}));
  auto clip = L4_Asset::LoadAudioClip("beep");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.25, 0.002);
  // A load of the wrong kind is nothing, not a different asset.
  EXPECT_FALSE(L4_Asset::LoadAudioClip("As"));
}

TEST_F(AssetFixture, AddingAgainReplacesWhereButKeepsTheDefaultType) {
  WriteFile("A/first.png", CardPng("2c"));
  WriteFile("B/second.png", CardPng("Kd"));
  // A template with the same stem as the image: with both present, only the entry's default type
  // decides which one Load returns.
  WriteFile("B/second.json", kTemplate);
  L4_Asset::Add("n", Kind::Resources, "A", "first", AssetType::Sprite);
  // No type is given here, so Sprite from the first Add stays in force while folder and file
  // change to B/second.
  L4_Asset::Add("n", Kind::Resources, "B", "second");
  auto asset = L4_Asset::Load("n");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->type(), AssetType::Sprite);
  EXPECT_EQ(asset->name(), "second");
  // Re-adding as a bundle asset changes the kind too; the target is cut at the first "/".
  L4_Asset::Add("n", Kind::AssetBundle, "pack/ui/icons");
  EXPECT_EQ(L4_Asset::GetAddedList().at("n"), Kind::AssetBundle);
  EXPECT_EQ(L4_Asset::Load("n"), nullptr);
  // The warning names the bundle, "pack", and not the asset "n".
  EXPECT_TRUE(Logged(LogLevel::Warning, "L4_Asset:「pack」は ダウンロードされていません"));
}

TEST_F(AssetFixture, SheetsLoadAllByAssetNameAndOneSpriteFromACacheReadOnce) {
  // The card is 120 x 168 pixels, so these two rectangles are its left and right halves.
  const std::string sheet = R"({"sprites": [{"name": "left", "rect": [0, 0, 60, 168]},
                                             {"name": "right", "rect": [60, 0, 60, 168]}]})";
  WriteFile("Img/sheet.png", CardPng("Qh"));
  WriteFile("Img/sheet.sprites.json", sheet);
  WriteFile("Img/whole.png", CardPng("Qs"));
  // The entry's file is "whole", but LoadAllSprite names the image by the asset name.
  L4_Asset::Add("sheet", Kind::Resources, "Img", "whole");
  auto all = L4_Asset::LoadAllSprite("sheet");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->name(), "left");
  // LoadSprite goes by the entry's file, Img/whole, and so gets the full width of 120 rather than
  // a 60 pixel cut-out.
  EXPECT_EQ(L4_Asset::LoadSprite("sheet")->rect().w, 120);

  L4_Asset::Add("cards", Kind::Resources, "Img", "sheet");
  // This first call reads Img/sheet, by the entry's file name, and fills the cache that the later
  // lookups rely on.
  auto left = L4_Asset::LoadMultipleSprite("cards", "left");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->rect(), (PixelRect{0, 0, 60, 168}));
  // The sheet is not read again: the files may go.
  Resources::ClearCache();
  // With the engine's cache cleared and the files deleted, "right" can only come from the sprites
  // kept by the earlier "left" lookup.
  std::filesystem::remove_all(root / "Img");
  auto right = L4_Asset::LoadMultipleSprite("cards", "right");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->rect().x, 60);
  // An unknown sprite and an unknown asset name both throw here, unlike LoadSprite and
  // LoadAllSprite, which give nothing.
  EXPECT_THROW(L4_Asset::LoadMultipleSprite("cards", "middle"), std::out_of_range);
  EXPECT_THROW(L4_Asset::LoadMultipleSprite("never", "left"), std::out_of_range);
}

TEST_F(AssetFixture, BundleUrlsAndDownloadsWithoutUrl) {
  L4_Asset::Initialize();
  // These addresses are only registered; the download below asks for another name, so neither is
  // contacted.
  L4_Asset::AddAssetBundleUrl("pack", "http://127.0.0.1:1/a.zip");
  L4_Asset::AddAssetBundleUrl("pack", "http://127.0.0.1:1/b.zip");
  EXPECT_TRUE(Logged(LogLevel::Warning,
                     "L4_Asset.AddAssetBundleUrl:「pack」は既に登録されています。assetBundleName「pack」 "
                     "urlhttp://127.0.0.1:1/b.zip」で上書きされます"));
  int errors = 0, others = 0;
  L4_Asset::DownloadAssetBundle(
      "other", [&] { ++others; }, [&] { ++others; }, [&] { ++errors; }, 1);
  // No frame has been stepped, so the error callback must have run inside the call itself.
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(others, 0);
  EXPECT_TRUE(Logged(LogLevel::Warning, "L4_Asset.DownloadAssetBundle:「other」はURLが登録されていません"));
  EXPECT_FALSE(L4_Asset::IsDownLoaded("other"));
}

TEST_F(AssetFixture, InitializeMakesOneLoaderNode) {
  L4_Asset::Initialize();
  L4_Asset::Initialize();
  Node* node = engine.scene().FindRoot("L4_AssetBundleLoader");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->keepAcrossSceneLoads());
  // The loader is the scene's only root, which shows that the second Initialize added no other.
  EXPECT_EQ(RootCount(), 1u);
}

// A plain TEST, because the fixture would redirect the resources to its temporary folder, where
// the card images are missing.
TEST(AssetListTable, FillsTheRegistryWithTheScreensAndTheCards) {
  Engine engine;  // packaged resources: the real card images
  AssetList::Initialize();
  const auto& added = L4_Asset::GetAddedList();
  // The 57 names are the 53 images checked below plus four screens and popups.
  EXPECT_EQ(added.size(), 57u);
  for (const auto& [name, kind] : added) EXPECT_EQ(kind, Kind::Resources) << name;
  for (const char* name :
       {"Layout_Title", "Layout_Drill", "Popup_Setting", "Popup_RangeCopy", "Ura", "2c", "As", "Ts", "Qh"})
    EXPECT_TRUE(L4_Asset::IsAdded(name)) << name;
  // Lookups are exact: the ace is "As", so neither a rank of 1 nor a lower-case rank matches.
  EXPECT_FALSE(L4_Asset::IsAdded("1s"));
  EXPECT_FALSE(L4_Asset::IsAdded("as"));
  // All 53 images exist and are whole cards.
  for (const auto& [name, kind] : added) {
    // Screens and popups are templates rather than images, so they are left out of the sprite
    // check.
    if (name.starts_with("Layout_") || name.starts_with("Popup_")) continue;
    auto sprite = L4_Asset::LoadSprite(name);
    ASSERT_TRUE(sprite) << name;
    EXPECT_EQ(sprite->rect(), (PixelRect{0, 0, 120, 168})) << name;
  }
  EXPECT_NE(engine.scene().FindRoot("L4_AssetBundleLoader"), nullptr);
}

}  // namespace
