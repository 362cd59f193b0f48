#include "engine/render/desktop/SdlFontRasterizer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/desktop/TextApi.h"
#include "engine/sdl/SdlApi.h"

namespace engine {
namespace {

constexpr const char* kPreferredFamily = "Noto Sans CJK JP";

// Every call below comes after Create found the libraries loaded.
const TextApi& Text() { return TextApi::Loaded(); }

// Decodes UTF-8; malformed bytes become U+FFFD so that a bad label shows a box, not garbage.
std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    auto byte = uint8_t(text[i]);
    int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + size_t(length) > text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      auto next = uint8_t(text[i + size_t(k)]);
      if ((next & 0xC0) != 0x80) ok = false;
      code = (code << 6) | (next & 0x3F);
    }
    out.push_back(ok ? code : 0xFFFD);
    i += ok ? size_t(length) : 1;
  }
  return out;
}

bool CharSetCovers(FcCharSet* set, std::string_view text) {
  for (char32_t c : DecodeUtf8(text))
    if (c != '\n' && !Text().FcCharSetHasChar(set, FcChar32(c))) return false;
  return true;
}

}  // namespace

std::optional<SdlFontRasterizer::FontFile> SdlFontRasterizer::FindJapaneseFont(std::string_view mustCover) {
  if (!TextApi::Get()) return std::nullopt;
  if (!Text().FcInit()) return std::nullopt;
  FcPattern* pattern = Text().FcPatternCreate();
  Text().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kPreferredFamily));
  Text().FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  Text().FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>("Regular"));
  Text().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  Text().FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The sorted list starts with the preferred family when it is installed and goes on with
  // every other face by closeness, so the first one that covers the texts is the best choice.
  FcFontSet* fonts = Text().FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  std::optional<FontFile> found;
  for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcChar8* file = nullptr;
    FcCharSet* charset = nullptr;
    if (Text().FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    if (Text().FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) continue;
    if (!CharSetCovers(charset, mustCover)) continue;
    int index = 0;
    Text().FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcChar8* family = nullptr;
    Text().FcPatternGetString(font, FC_FAMILY, 0, &family);
    found = FontFile{reinterpret_cast<const char*>(file), index,
                     family ? reinterpret_cast<const char*>(family) : ""};
  }
  if (fonts) Text().FcFontSetDestroy(fonts);
  Text().FcPatternDestroy(pattern);
  return found;
}

Result<std::unique_ptr<SdlFontRasterizer>> SdlFontRasterizer::Create() {
  if (const auto& api = TextApi::Get(); !api) return Fail(api.error());
  if (!Text().TTF_WasInit() && Text().TTF_Init() != 0)
    return Fail(std::string("cannot start SDL_ttf: ") + Sdl().SDL_GetError());
  auto file = FindJapaneseFont(kJapaneseSample);
  if (!file)
    return Fail(std::string("no font with Japanese glyphs was found (install \"") + kPreferredFamily +
                "\", Debian package fonts-noto-cjk)");
  std::unique_ptr<SdlFontRasterizer> rasterizer(new SdlFontRasterizer(*file));
  // fontconfig's character map and the face SDL_ttf opens could disagree (a damaged file, a
  // wrong index), so the glyphs are checked once more in the face that will draw them.
  if (!rasterizer->FontAt(32))
    return Fail("cannot open the font " + file->path + ": " + Sdl().SDL_GetError());
  if (!rasterizer->Covers(kJapaneseSample)) return Fail("the font " + file->path + " lacks Japanese glyphs");
  return rasterizer;
}

SdlFontRasterizer::~SdlFontRasterizer() {
  if (font_) Text().TTF_CloseFont(font_);
  if (mapped_) ::munmap(mapped_, mappedSize_);
}

TTF_Font* SdlFontRasterizer::OpenFace(int pixelSize) {
  // FreeType reads a face's glyphs from its stream as they are needed; through a file that is a
  // seek and a read per glyph, through a mapping of the file only a look at memory, which pays
  // off every time a label with new glyphs is drawn (the hover readout, the live numbers). The
  // mapping takes no memory of its own: its pages are the file's in the page cache.
  const int fd = ::open(file_.path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= INT_MAX) {
    void* mapped = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      mapped_ = mapped;
      mappedSize_ = size_t(info.st_size);
    }
  }
  if (fd >= 0) ::close(fd);
  if (mapped_) {
    if (SDL_RWops* stream = Sdl().SDL_RWFromConstMem(mapped_, int(mappedSize_)))
      if (TTF_Font* font = Text().TTF_OpenFontIndexRW(stream, 1, pixelSize, file_.index)) return font;
    ::munmap(mapped_, mappedSize_);
    mapped_ = nullptr;
  }
  return Text().TTF_OpenFontIndex(file_.path.c_str(), pixelSize, file_.index);
}

TTF_Font* SdlFontRasterizer::FontAt(int pixelSize) {
  if (!font_) {
    font_ = OpenFace(pixelSize);
    if (!font_) return nullptr;
    fontSize_ = pixelSize;
  }
  if (pixelSize != fontSize_) {
    if (Text().TTF_SetFontSize(font_, pixelSize) != 0) return nullptr;
    fontSize_ = pixelSize;
  }
  return font_;
}

bool SdlFontRasterizer::Covers(std::string_view utf8) {
  // Whether a face has a glyph does not depend on its size, so the face is asked at whatever
  // size it is set to.
  TTF_Font* font = font_ ? font_ : FontAt(32);
  if (!font) return false;
  for (char32_t c : DecodeUtf8(utf8))
    if (c != '\n' && !Text().TTF_GlyphIsProvided32(font, Uint32(c))) return false;
  return true;
}

std::optional<PixelImage> SdlFontRasterizer::Render(std::string_view utf8, int pixelSize,
                                                    TextAlignment alignment) {
  TTF_Font* font = FontAt(pixelSize);
  if (!font) return std::nullopt;
  std::vector<SDL_Surface*> lines;
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string line(utf8.substr(start, end - start));
    SDL_Surface* converted = nullptr;
    if (!line.empty()) {
      if (SDL_Surface* surface =
              Text().TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255})) {
        converted = Sdl().SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        Sdl().SDL_FreeSurface(surface);
      }
    }
    lines.push_back(converted);
    start = end + 1;
  }
  int lineSkip = std::max(Text().TTF_FontLineSkip(font), Text().TTF_FontHeight(font));
  int width = 0;
  for (SDL_Surface* s : lines)
    if (s) width = std::max(width, s->w);
  int height = lineSkip * int(lines.size() - 1) + Text().TTF_FontHeight(font);
  std::optional<PixelImage> image;
  if (width > 0 && height > 0) {
    image.emplace(width, height);
    for (size_t i = 0; i < lines.size(); ++i) {
      SDL_Surface* s = lines[i];
      if (!s) continue;
      int x = alignment == TextAlignment::Left     ? 0
              : alignment == TextAlignment::Center ? (width - s->w) / 2
                                                   : width - s->w;
      int y = lineSkip * int(i);
      Sdl().SDL_LockSurface(s);
      for (int row = 0; row < s->h && y + row < height; ++row)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + size_t(row) * size_t(s->pitch), size_t(s->w) * 4,
                    image->PixelAt(x, y + row));
      Sdl().SDL_UnlockSurface(s);
    }
  }
  for (SDL_Surface* s : lines) Sdl().SDL_FreeSurface(s);
  return image;
}

}  // namespace engine
