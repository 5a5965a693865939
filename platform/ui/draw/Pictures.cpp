#include "platform/ui/draw/Pictures.h"

#include <algorithm>
#include <cstdio>

#include "platform/data/Resources.h"
#include "platform/ui/draw/detail/PictureFile.h"

#include <png.h>

namespace rb {

namespace {

// Transparent pixels kept around each picture, so that its neighbours never bleed into it
// when the page is sampled between pixels or at a smaller mipmap level.
constexpr int kGutter = 4;

// Frees libpng's state on every way out, the failing ones included.
struct ImageGuard {
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

std::string Pictures::FileOf(const std::string& path) {
    return "pictures/" + path + ".png";
}

const Pictures::Entry* Pictures::Find(const std::string& path) {
    auto found = entries_.find(path);
    if (found == entries_.end()) {
        // A picture still on its way draws nothing until it is in, and is neither reported nor given up.
        if (!path.empty() && TextResources::StillArriving(FileOf(path))) return nullptr;
        found = entries_.emplace(path, Load(path)).first;
    }
    return found->second ? &*found->second : nullptr;
}

std::optional<Pictures::Pixels> Pictures::Read(const std::string& path) {
    const std::string file = FileOf(path);
    const std::string where = TextResources::Folder() + "/" + file;
    bool missing = path.empty();
    std::optional<Pixels> pixels = missing ? std::nullopt : detail::ReadPictureFile(file, where, missing);
    if (missing) std::fprintf(stderr, "%s: picture \"%s\" not found\n", where.c_str(), path.c_str());
    return pixels;
}

// libpng's simplified reader keeps its setjmp to itself and answers every failure with 0 and a message.
// Its warnings (a damaged ancillary chunk, image data that ends early and reads as zeros) refuse the
// picture too: a picture that decodes with them is damaged, and showing part of it helps nobody.
std::optional<Pictures::Pixels> Pictures::Decode(std::string_view bytes, const std::string& where) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{image};
    const auto refuse = [&](const char* why) -> std::optional<Pixels> {
        std::fprintf(stderr, "%s: not a readable PNG picture (%s)\n", where.c_str(), why);
        return std::nullopt;
    };
    if (bytes.empty()) return refuse("empty file");
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return refuse(image.message);
    constexpr auto kMaxSide = static_cast<png_uint_32>(detail::kMaxPictureSide);
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
        static_cast<std::size_t>(image.width) * image.height > detail::kMaxPicturePixels) {
        return refuse("implausible size");
    }
    image.format = PNG_FORMAT_RGBA;
    Pixels pixels{static_cast<int>(image.width), static_cast<int>(image.height),
                  std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) return refuse(image.message);
    if (image.warning_or_error != 0) return refuse(image.message);
    return pixels;
}

std::optional<Pictures::Entry> Pictures::Load(const std::string& path) {
    std::optional<Pixels> read = Read(path);
    if (!read) return std::nullopt;
    std::vector<std::uint8_t>& rgba = read->rgba;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * rgba[i + 3] + 127) / 255);
    return Place(read->width, read->height, std::move(rgba));
}

Pictures::Entry Pictures::Place(int width, int height, std::vector<std::uint8_t> rgba) {
    const int w = width + 2 * kGutter;
    const int h = height + 2 * kGutter;
    int page = -1;
    for (std::size_t p = 0; p < pages_.size() && page < 0; ++p) {
        Shelf& shelf = shelves_[p];
        const Page& size = pages_[p];
        if (shelf.x + w > size.width) shelf = {0, shelf.y + shelf.height, 0};
        if (shelf.x + w <= size.width && shelf.y + h <= size.height) page = static_cast<int>(p);
    }
    if (page < 0) {
        // A picture larger than a page gets a page of its own.
        pages_.push_back({std::max(kPageSize, w), std::max(kPageSize, h)});
        shelves_.push_back({});
        page = static_cast<int>(pages_.size()) - 1;
    }
    Shelf& shelf = shelves_[static_cast<std::size_t>(page)];
    const Page& size = pages_[static_cast<std::size_t>(page)];
    const int x = shelf.x + kGutter;
    const int y = shelf.y + kGutter;
    shelf.x += w;
    shelf.height = std::max(shelf.height, h);

    Entry entry{page, width, height};
    const auto pw = static_cast<float>(size.width);
    const auto ph = static_cast<float>(size.height);
    entry.u0 = static_cast<float>(x) / pw;
    entry.u1 = static_cast<float>(x + width) / pw;
    // Page rows are stored top first, as the picture's are: its bottom row is the larger v.
    entry.v0 = static_cast<float>(y + height) / ph;
    entry.v1 = static_cast<float>(y) / ph;
    uploads_.push_back({page, x, y, width, height, std::move(rgba)});
    return entry;
}

std::vector<Pictures::Upload> Pictures::TakeUploads() {
    std::vector<Upload> taken = std::move(uploads_);
    uploads_.clear();
    return taken;
}

}  // namespace rb
