#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/render/TextRasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Labels through SDL_ttf in a face found with fontconfig. The face must cover Japanese:
// "Noto Sans CJK JP" is preferred (in the Noto CJK collections it is face 0 of the .ttc), any
// other face that has every glyph of the app's Japanese texts is accepted.
class SdlFontRasterizer : public TextRasterizer {
 public:
  struct FontFile {
    std::string path;
    int index = 0;  // face index inside a .ttc collection
    std::string family;
  };

  // Finds and opens the face, or says why it cannot.
  static Result<std::unique_ptr<SdlFontRasterizer>> Create();
  // The face fontconfig offers for Japanese, checked against `mustCover`; nothing if none.
  static std::optional<FontFile> FindJapaneseFont(std::string_view mustCover);
  // The Japanese texts of the interface; a face that lacks one of their glyphs is refused.
  static constexpr std::string_view kJapaneseSample = "リセット1つ戻すレンジ外レンジ読み込み設定言語";

  ~SdlFontRasterizer() override;
  SdlFontRasterizer(const SdlFontRasterizer&) = delete;
  SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

  std::optional<PixelImage> Render(std::string_view utf8, int pixelSize, TextAlignment alignment) override;
  bool Covers(std::string_view utf8) override;
  const FontFile& file() const { return file_; }

 private:
  explicit SdlFontRasterizer(FontFile file) : file_(std::move(file)) {}
  // The one open face, set to `pixelSize`. A CJK face holds megabytes of tables once open, so
  // every size shares it and only the size changes (which empties SDL_ttf's glyph cache; labels
  // are drawn once and kept as textures, so that costs little).
  TTF_Font* FontAt(int pixelSize);
  // Opens the face from a read-only mapping of its file (from the file itself if that fails).
  TTF_Font* OpenFace(int pixelSize);

  FontFile file_;
  TTF_Font* font_ = nullptr;
  void* mapped_ = nullptr;
  size_t mappedSize_ = 0;
  int fontSize_ = 0;
};

}  // namespace engine
