#pragma once
// Pictures: the widgets' pictures by resources path, loaded on first use from
// "<resources>/pictures/<path>.png" (case-sensitive, exactly as written) and packed into a few
// large RGBA pages, so that widgets with different pictures still draw in one batch. Colours are
// kept premultiplied by their alpha, which keeps edges clean when pictures are scaled.
//
//   rb::Pictures pictures;
//   if (const rb::Pictures::Entry* pic = pictures.Find("Sprite/btn_cam_m")) ... pic->page, pic->u0 ...
//   for (rb::Pictures::Upload& u : pictures.TakeUploads()) ... copy u.rgba into page u.page ...
//
// A path with no readable picture is reported once on stderr, naming the file looked for, and then
// draws nothing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class Pictures {
  public:
    static constexpr int kPageSize = 1024;

    struct Entry {
        int page = 0;
        int width = 0, height = 0;             // in picture pixels
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the picture's bottom row
    };
    struct Page {
        int width = 0, height = 0;
    };
    // Pixels to copy into a page, rows top first.
    struct Upload {
        int page = 0;
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };

    // Null for a path that cannot be loaded, or whose file is still arriving (then asked for again).
    const Entry* Find(const std::string& path);

    const std::vector<Page>& pages() const { return pages_; }
    std::vector<Upload> TakeUploads();

    // Where a path's picture file is looked for.
    static std::string FileOf(const std::string& path);

    // A picture's pixels as stored, rows top first, without packing it (the window's icon); reports
    // a missing or unreadable file as Find does.
    struct Pixels {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    static std::optional<Pixels> Read(const std::string& path);
    // A PNG file's pixels from its bytes, as Read gives them; nullopt, after one message on stderr naming
    // `where`, for an empty, truncated or damaged file, or one larger than any picture a widget shows.
    static std::optional<Pixels> Decode(std::string_view bytes, const std::string& where);

  private:
    struct Shelf {
        int x = 0, y = 0, height = 0;
    };
    std::optional<Entry> Load(const std::string& path);
    Entry Place(int width, int height, std::vector<std::uint8_t> rgba);

    std::map<std::string, std::optional<Entry>, std::less<>> entries_;
    std::vector<Page> pages_;
    std::vector<Shelf> shelves_;  // the open shelf of each page
    std::vector<Upload> uploads_;
};

}  // namespace rb
